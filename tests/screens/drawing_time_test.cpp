// With drawing taking its modelled time, paced animations keep their length:
// every step's drawing is part of the wait that follows it.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "screens/transitions.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::Drawing;
using test::TestGame;

Board LevelBoard(Game& g, int width, int height) {
  const Board b = test::PatternBoard(g.EffectsRandom, width, height);
  g.View.PipeInsetPercent = 30;
  FitBoardView(g, b, CellSizeChoice::Fit);
  return b;
}

// Virtual time, in microseconds, that f takes, all its drawing settled.
template <typename F>
std::int64_t Elapsed(TestGame& t, F f) {
  t.sys.Delay(0);  // on the schedule, as after any wait
  const std::int64_t t0 = t.sys.NowUs();
  f();
  t.g.Gfx.SettleDrawing();
  return t.sys.NowUs() - t0;
}

TEST(DrawingTime, PacedRevealKeepsItsLengthWhileAnUnpacedOneTakesItsDrawing) {
  struct Case {
    int width, height, msPerCell;
  };
  for (const Case& c : {Case{6, 6, 68}, Case{20, 15, 8}, Case{34, 34, 2}, Case{34, 6, 12}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TestGame t(3, Drawing::Modelled);
    const Board b = LevelBoard(t.g, c.width, c.height);
    const std::int64_t nominalUs = 1000LL * c.msPerCell * c.width * c.height;
    const std::int64_t paced = Elapsed(t, [&] { PaintPlayBoard(t.g, b, Reveal::Paced); });
    // Only the last cell, drawn after the last wait, adds to it.
    EXPECT_GE(paced, nominalUs);
    EXPECT_LT(paced, nominalUs + 1000);
    // The same paint unpaced is all drawing, and it shows.
    const std::int64_t before = t.g.Gfx.ModelledNs();
    const std::int64_t unpaced = Elapsed(t, [&] { PaintPlayBoard(t.g, b, Reveal::AtOnce); });
    EXPECT_NEAR(unpaced, (t.g.Gfx.ModelledNs() - before) / 1000, 1);  // a part of a microsecond carried
    EXPECT_GT(unpaced, 20'000);
  }
}

TEST(DrawingTime, DissolveKeepsItsLength) {
  TestGame t(5, Drawing::Modelled);
  const std::int64_t us = Elapsed(t, [&] { DissolvePlayArea(t.g); });
  EXPECT_GE(us, 2'925'000);
  EXPECT_LT(us, 2'926'000);
  // Instant drawing: the nominal length exactly.
  TestGame instant(5);
  EXPECT_EQ(Elapsed(instant, [&] { DissolvePlayArea(instant.g); }), 2'925'000);
}

// A wait after drawing takes the drawing as part of itself, unless the
// schedule is more than 50 ms behind, when it starts again from now.
TEST(DrawingTime, DrawingBeforeAWaitIsPartOfIt) {
  TestGame t(1, Drawing::Modelled);
  const Board b = LevelBoard(t.g, 20, 15);
  t.sys.Delay(0);
  const std::int64_t t0 = t.sys.NowUs();
  PaintPlayBoard(t.g, b, Reveal::AtOnce);  // about 170 ms of drawing
  t.sys.Delay(20);                         // far behind the schedule: a full wait from now
  const std::int64_t drawn = t.sys.NowUs() - t0 - 20'000;
  EXPECT_GT(drawn, 80'000);
  const std::int64_t t1 = t.sys.NowUs();
  t.g.Gfx.SetFillStyle(1, 3);
  for (int i = 0; i < 20; ++i) t.g.Gfx.Bar(0, 0, 29, 29);  // about 1.5 ms
  t.sys.Delay(20);
  EXPECT_EQ(t.sys.NowUs() - t1, 20'000);
  // Drawing for longer than the wait, by less than 50 ms: the wait is over at
  // once and the schedule stays where it was, so the next wait is short.
  const std::int64_t t2 = t.sys.NowUs();
  for (int i = 0; i < 50; ++i) t.g.Gfx.Bar(0, 0, 99, 99);  // about 31 ms
  t.sys.Delay(20);
  const std::int64_t late = t.sys.NowUs() - t2 - 20'000;
  EXPECT_GT(late, 0);
  t.sys.Delay(20);
  EXPECT_EQ(t.sys.NowUs() - t2, 40'000);
}

}  // namespace
}  // namespace pipelink
