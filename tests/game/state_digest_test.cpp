// The state digest: the same game gives the same number, and each thing the
// rules or the view keep moves it.
#include "game/state_digest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_support.h"

namespace pipelink {
namespace {

TEST(StateDigest, TwoGamesAlikeAgreeAndEachChangeShows) {
  // Both games start from the same seed and board. Their digests must agree first: if like games
  // differed, every inequality below would hold without proving anything.
  test::TestGame a(5), b(5);
  a.g.CurrentBoard = b.g.CurrentBoard = test::BoardFromRows({"-7", "|J"});
  ASSERT_EQ(StateDigest(a.g), StateDigest(b.g));
  const std::uint64_t base = StateDigest(a.g);
  struct Case {
    const char* what;
    std::function<void(Game&)> change;
  };
  // Each case makes one small change. A billionth off the time left must show, so the digest
  // cannot round it, and the random draw's result is discarded, leaving only the generator's state
  // to differ.
  const Case cases[] = {
      {"cursor", [](Game& g) { ++g.Cursor.CursorX; }},
      {"time left", [](Game& g) { g.Clock.TimeLeft -= 1e-9; }},
      {"a piece turned", [](Game& g) { g.CurrentBoard.At(1, 1).Kind = Vertical; }},
      {"a cell lit", [](Game& g) { g.CurrentBoard.At(2, 2).Lit = true; }},
      {"scroll", [](Game& g) { ++g.View.ScrollY; }},
      {"a level more", [](Game& g) { ++g.Flow.LevelsStarted; }},
      {"a random number drawn", [](Game& g) { Random(g, 10); }},
      {"sound", [](Game& g) { g.Sound.SoundOn = !g.Sound.SoundOn; }},
  };
  for (const Case& c : cases) {
    // A fresh game for each case keeps changes from piling up, so base stays the right value to
    // compare with.
    test::TestGame t(5);
    t.g.CurrentBoard = a.g.CurrentBoard;
    c.change(t.g);
    EXPECT_NE(StateDigest(t.g), base) << c.what;
  }
}

}  // namespace
}  // namespace pipelink
