#include "rules/clock.h"

#include <gtest/gtest.h>

#include "rules/hand_board.h"

namespace pipelink {
namespace {

using test::BoardFromRows;

constexpr double kRate = 0.0044;
constexpr double kOvertimeStep = kRate / 444;

// A 20x15 board fills the play area at cell size 25, so the walls run over it.
Board Wide() {
  Board b = BoardFromRows({"--------------------", "--------------------", "--------------------",
                           "--------------------", "--------------------", "--------------------",
                           "--------------------", "--------------------", "--------------------",
                           "--------------------", "--------------------", "--------------------",
                           "--------------------", "--------------------", "--------------------"});
  b.ExitX = 1;
  return b;
}

struct ClockFixture : ::testing::Test {
  std::unique_ptr<test::TestGame> t = test::MakeGame();
  Game& g = t->g;
  Board b = Wide();
  void SetUp() override { test::ShowBoard(g, b); }
  // In overtime with the blackout behind, one tick from Overtime = v.
  void TickTo(double v) {
    g.Clock.TimeLeft = 0;
    g.Clock.BlackoutDone = true;
    g.Clock.Overtime = v - kOvertimeStep;
    ClockTick(g, b);
  }
};

TEST_F(ClockFixture, RunningTickLowersTheTimeAndNeverBelowZero) {
  ClockTick(g, b);
  EXPECT_DOUBLE_EQ(g.Clock.TimeLeft, 100 - kRate);
  g.Clock.TimeLeft = 0.003;
  ClockTick(g, b);
  EXPECT_EQ(g.Clock.TimeLeft, 0.0);
  EXPECT_EQ(g.Clock.Overtime, 0.0) << "the overtime begins with the next tick";
  EXPECT_FALSE(g.Clock.BlackoutDone);
}

TEST_F(ClockFixture, FirstOvertimeTickBlacksOutTheBoard) {
  g.Clock.TimeLeft = 0;
  g.Clock.Overtime = 0.5;  // left over: the blackout starts it again
  const auto before = t->sys.NowMs();
  ClockTick(g, b);
  EXPECT_TRUE(g.Clock.BlackoutDone);
  EXPECT_DOUBLE_EQ(g.Clock.Overtime, kOvertimeStep);
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) ASSERT_FALSE(b.At(x, y).Shown) << x << "," << y;
  EXPECT_FALSE(b.At(0, 1).Shown);
  // 444 ms, a paced repaint, 1444 ms.
  EXPECT_GE(t->sys.NowMs() - before, 444 + 1444);

  // Later ticks only grow the overtime.
  const auto later = t->sys.NowMs();
  ClockTick(g, b);
  EXPECT_DOUBLE_EQ(g.Clock.Overtime, 2 * kOvertimeStep);
  EXPECT_EQ(t->sys.NowMs(), later);
}

TEST_F(ClockFixture, OvertimeTickFillsTheStripLeftOfTheTimeBar) {
  TickTo(0.01);
  // Bar(TimeBarLeft, TimeBarTop - 1, 4, TimeBarBottom) on the whole screen, colour 58.
  EXPECT_EQ(test::CountEntry(g.Gfx, 58 & 15, 4, 7, 8, 20), 5 * 14);
  EXPECT_EQ(g.Gfx.ViewPort().x1, g.Layout.PlayLeft + 1) << "back in the play viewport";
}

struct WallCase {
  double overtime;
  int top, bottom, left, right;
};

// Round(239 x Overtime) and Round(319 x Overtime) in from each side, held
// at the edges of the full play area (the right edge at 630, two pixels in).
const WallCase kWalls[] = {
    {0.0200, 26, 445, 8, 630},   // nothing but the right wall's first step
    {0.0270, 26, 445, 9, 630},   // left wall starts: 319 x 0.027 = 8.6
    {0.0300, 26, 445, 10, 629},  // right wall follows: 639 - 9.57
    {0.1110, 27, 445, 35, 604},  // top wall starts: 239 x 0.111 = 26.5
    {0.1440, 34, 445, 46, 593},  // 479 - 34.4 still below 445
    {0.1450, 35, 444, 46, 593},  // bottom wall starts
    {0.6000, 143, 336, 191, 448}, {1.0000, 239, 240, 319, 320},
    {1.0030, 240, 239, 320, 319},  // the walls have passed each other
};

TEST_F(ClockFixture, WallsFollowTheOvertime) {
  for (const WallCase& w : kWalls) {
    ResetLayout(g);
    UsePlayViewport(g);
    TickTo(w.overtime);
    EXPECT_EQ(g.Layout.PlayTop, w.top) << w.overtime;
    EXPECT_EQ(g.Layout.PlayBottom, w.bottom) << w.overtime;
    EXPECT_EQ(g.Layout.PlayLeft, w.left) << w.overtime;
    EXPECT_EQ(g.Layout.PlayRight, w.right) << w.overtime;
    EXPECT_EQ(g.Clock.PrevPlayLeft, g.Layout.PlayLeft);
    EXPECT_EQ(g.Clock.PrevPlayTop, g.Layout.PlayTop);
  }
}

TEST_F(ClockFixture, TheBoardStaysPutOnScreenWhileTheWallsAdvance) {
  const int screenX = g.Layout.PlayLeft + 1 + BoardLeft(g), screenY = g.Layout.PlayTop + 1 + BoardTop(g);
  const std::int16_t size = g.View.CellSize;
  TickTo(0.3);
  EXPECT_EQ(g.Layout.PlayLeft + 1 + BoardLeft(g), screenX);
  EXPECT_EQ(g.Layout.PlayTop + 1 + BoardTop(g), screenY);
  EXPECT_EQ(g.View.CellSize, size);
}

TEST_F(ClockFixture, WallsMovingBackOutRefitTheBoard) {
  const std::int16_t originX = g.View.BoardOriginX, originY = g.View.BoardOriginY;
  TickTo(0.6);
  ASSERT_EQ(g.Layout.PlayLeft, 191);
  // F6 cleared the latch: the next tick blacks out again and the overtime
  // starts from 0, so the walls go back out at once.
  g.Clock.BlackoutDone = false;
  test::PaintSentinel(g, 10, 8);
  ClockTick(g, b);
  EXPECT_EQ(g.Layout.PlayLeft, 8);
  EXPECT_EQ(g.Layout.PlayTop, 26);
  EXPECT_EQ(g.Layout.PlayRight, 630);
  EXPECT_EQ(g.View.BoardOriginX, originX - 1) << "fitted to a play area one pixel narrower";
  EXPECT_EQ(g.View.BoardOriginY, originY);
  EXPECT_EQ(g.View.CellSize, 25);
  EXPECT_TRUE(test::Redrawn(g, 10, 8));
}

TEST_F(ClockFixture, TheLevelIsLostOnceOvertimePasses1004) {
  TickTo(1.004 - kOvertimeStep / 2);
  EXPECT_FALSE(g.Clock.LevelLost);
  ClockTick(g, b);
  EXPECT_GT(g.Clock.Overtime, 1.004);
  EXPECT_TRUE(g.Clock.LevelLost);
  EXPECT_EQ(g.Layout.PlayLeft, 320) << "the tick still moves the walls";
}

TEST_F(ClockFixture, PipeInsetFollowsTheTimeLeft) {
  struct Case {
    double timeLeft;
    int inset;
  };
  for (const Case c : {Case{100, 45}, Case{98, 44}, Case{50, 31}, Case{1.7, 17}, Case{0, 17}}) {
    g.Clock.TimeLeft = c.timeLeft;
    UpdatePipeInset(g, b);
    EXPECT_EQ(g.View.PipeInsetPercent, c.inset) << c.timeLeft;
  }
}

TEST_F(ClockFixture, TheBoardIsRepaintedOnlyWhenTheChannelWallMoves) {
  // Cell size 25: insets 45 down to 42 put the near wall at 12; 41 at 11.
  ASSERT_EQ(g.View.CellSize, 25);
  ASSERT_EQ(g.View.ChannelNear, 12);
  test::PaintSentinel(g, 5, 5);
  g.Clock.TimeLeft = 98;  // inset 44
  UpdatePipeInset(g, b);
  EXPECT_EQ(g.View.PipeInsetPercent, 44);
  EXPECT_EQ(g.View.ChannelNear, 12);
  EXPECT_TRUE(test::SentinelIntact(g, 5, 5));
  g.Clock.TimeLeft = 86;  // inset 41
  UpdatePipeInset(g, b);
  EXPECT_EQ(g.View.PipeInsetPercent, 41);
  EXPECT_EQ(g.View.ChannelNear, 11);
  EXPECT_TRUE(test::Redrawn(g, 5, 5));
}

TEST_F(ClockFixture, RunningTicksUpdateTheInsetAsTheyGo) {
  g.Clock.TimeLeft = 100 * 27.5 / 28 + kRate / 2;  // just above the half: inset 45 still
  UpdatePipeInset(g, b);
  ASSERT_EQ(g.View.PipeInsetPercent, 45);
  ClockTick(g, b);
  EXPECT_EQ(g.View.PipeInsetPercent, 44);
}

}  // namespace
}  // namespace pipelink
