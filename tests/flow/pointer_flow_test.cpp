// A whole game by mouse or by touch alone shows what the same game by keys
// shows: the title and the letter passed by a click or a tap, then a cell of
// another link turned by one click, or by a first tap and a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/layout.h"
#include "flow/flow.h"
#include "platform/pc_keys.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using K = PointerCommand::Kind;

enum class By { Keys, Mouse, Touch };

struct Outcome {
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> kinds;
  int cursorX = 0, cursorY = 0;
  Phase phase = Phase::Start;
};

// The cell the player goes for: the first one, column by column from the far
// corner, of a link that is not the cursor's.
CellPos Target(const Game& g) {
  const Board& b = g.CurrentBoard;
  const int link = b.At(g.Cursor.CursorX, g.Cursor.CursorY).LinkId;
  for (int x = b.Width; x >= 1; --x)
    for (int y = b.Height; y >= 1; --y)
      if (b.At(x, y).LinkId != 0 && b.At(x, y).LinkId != link) return {x, y};
  return {1, 1};
}

Outcome Play(std::uint64_t seed, By by) {
  HeadlessPlatform sys(seed);
  Game g(sys);
  const PointerCommand press = PointerCommand::At(by == By::Touch ? K::Tap : K::Click, 320, 240);
  for (const std::int64_t ms : {20000, 40000}) {
    if (by == By::Keys)
      sys.AddPlainKey(ms, ' ');
    else
      sys.AddPointer(ms, press);
  }
  sys.At(59000, [&] {
    const CellPos t = Target(g);
    std::int64_t ms = 60000;
    if (by == By::Keys) {
      const int dx = t.X - g.Cursor.CursorX, dy = t.Y - g.Cursor.CursorY;
      for (int i = 0; i < (dx < 0 ? -dx : dx); ++i)
        sys.AddExtendedKey(ms += 20, dx < 0 ? pc::kLeft : pc::kRight);
      for (int i = 0; i < (dy < 0 ? -dy : dy); ++i)
        sys.AddExtendedKey(ms += 20, dy < 0 ? pc::kUp : pc::kDown);
      sys.AddPlainKey(ms += 20, 'f');
      return;
    }
    const int px = 9 + CellLeft(g, t.X) + g.View.CellSize / 2,
              py = 27 + CellTop(g, t.Y) + g.View.CellSize / 2;
    sys.AddPointer(ms += 20, PointerCommand::At(by == By::Touch ? K::Tap : K::Click, px, py));
    if (by == By::Touch) sys.AddPointer(ms += 20, PointerCommand::At(K::Tap, px, py));
  });
  Outcome o;
  sys.At(64000, [&] {
    o.pixels.assign(g.Gfx.Pixels(), g.Gfx.Pixels() + 640 * 480);
    o.kinds = test::RowsOf(g.CurrentBoard);
    o.cursorX = g.Cursor.CursorX;
    o.cursorY = g.Cursor.CursorY;
    o.phase = g.Flow.CurrentPhase;
  });
  sys.SetUntil(65000);
  sys.SetEndWhenScriptUsedUp(false);
  EXPECT_THROW(RunGame(g), RunEnded);
  return o;
}

TEST(PointerFlow, AGameByMouseOrTouchAloneShowsWhatKeysShow) {
  for (const std::uint64_t seed : {1u, 5u, 9u}) {
    const Outcome keys = Play(seed, By::Keys);
    ASSERT_EQ(keys.phase, Phase::Level) << seed;
    for (const By by : {By::Mouse, By::Touch}) {
      const Outcome o = Play(seed, by);
      const char* what = by == By::Mouse ? "mouse" : "touch";
      EXPECT_EQ(o.phase, Phase::Level) << what << " " << seed;
      EXPECT_EQ(o.kinds, keys.kinds) << what << " " << seed;
      EXPECT_EQ(o.cursorX, keys.cursorX) << what << " " << seed;
      EXPECT_EQ(o.cursorY, keys.cursorY) << what << " " << seed;
      EXPECT_TRUE(o.pixels == keys.pixels) << what << " " << seed;
    }
  }
}

}  // namespace
}  // namespace pipelink
