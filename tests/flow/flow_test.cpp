#include "flow/flow.h"

#include <gtest/gtest.h>

#include "display/layout.h"
#include "platform/pc_keys.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

// Keys far enough apart that every screen before them has finished drawing
// and waits for the keyboard.
void ScriptToFirstLevel(HeadlessPlatform& sys) {
  sys.AddPlainKey(20000, ' ');  // ends the title
  sys.AddPlainKey(40000, ' ');  // ends the notice
}

struct FlowRun {
  HeadlessPlatform sys{1};
  Game g{sys};
};

TEST(Flow, StartUpWaitsOneSecondBeforeGraphics) {
  FlowRun r;
  bool openAt999 = true, openAt1000 = false;
  r.sys.At(999, [&] { openAt999 = r.sys.GraphicsOpen(); });
  r.sys.At(1001, [&] { openAt1000 = r.sys.GraphicsOpen(); });
  r.sys.SetUntil(1500);
  r.sys.SetEndWhenScriptUsedUp(false);
  EXPECT_THROW(RunGame(r.g), RunEnded);
  EXPECT_FALSE(openAt999);
  EXPECT_TRUE(openAt1000);
  EXPECT_EQ(r.g.Flow.CurrentPhase, Phase::Title);
}

TEST(Flow, GraphicsFailurePrintsOneLineDrawsNothingAndExitsOne) {
  FlowRun r;
  r.sys.FailGraphics(-3, "VGA not found");
  try {
    RunGame(r.g);
    FAIL() << "the game went on without graphics";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(r.sys.Console(), (std::vector<std::string>{"Graphics error: VGA not found"}));
  EXPECT_EQ(test::CountEntry(r.g.Gfx, 0), 640 * 480);
  EXPECT_EQ(r.sys.NowMs(), 1000);
}

TEST(Flow, EscInTheFirstLevelLeadsThroughTheClosingScreen) {
  FlowRun r;
  ScriptToFirstLevel(r.sys);
  r.sys.AddPlainKey(60000, pc::kEsc);
  r.sys.AddPlainKey(80000, 'x');  // ends the closing screen
  Phase atEsc = Phase::Start;
  r.sys.At(59999, [&] { atEsc = r.g.Flow.CurrentPhase; });
  RunGame(r.g);
  EXPECT_EQ(atEsc, Phase::Level);
  EXPECT_EQ(r.g.Flow.CurrentPhase, Phase::Ended);
  EXPECT_EQ(r.g.Flow.LevelsStarted, 1);
  EXPECT_TRUE(r.g.Flow.QuitRequested);
  EXPECT_FALSE(r.sys.GraphicsOpen());
  EXPECT_TRUE(r.sys.Console().empty());
}

TEST(Flow, GivingUpStartsANewLevelWithFreshState) {
  FlowRun r;
  ScriptToFirstLevel(r.sys);
  r.sys.AddExtendedKey(60000, pc::kF1);
  r.sys.AddPlainKey(80000, pc::kEsc);
  r.sys.AddPlainKey(100000, 'x');
  int levelAt70 = 0;
  double timeLeftAt70 = 0;
  r.sys.At(70000, [&] {
    levelAt70 = r.g.Flow.LevelsStarted;
    timeLeftAt70 = r.g.Clock.TimeLeft;
  });
  RunGame(r.g);
  EXPECT_EQ(levelAt70, 2);
  EXPECT_GT(timeLeftAt70, 90.0);
  EXPECT_EQ(r.g.Flow.LevelsStarted, 2);
  EXPECT_EQ(r.g.Flow.CurrentPhase, Phase::Ended);
}

TEST(Flow, EveryLevelStartsFromTheResetLayout) {
  FlowRun r;
  ScriptToFirstLevel(r.sys);
  r.sys.AddPlainKey(60000, pc::kEsc);
  r.sys.AddPlainKey(80000, 'x');
  bool checked = false;
  r.sys.At(50000, [&] {
    checked = true;
    EXPECT_EQ(r.g.Layout.PlayTop, 26);
    EXPECT_EQ(r.g.Layout.PlayLeft, 8);
    EXPECT_EQ(r.g.View.LevelCellSize, r.g.View.CellSize);
    EXPECT_FALSE(r.g.Clock.Solved);
    EXPECT_EQ(r.g.Clock.Overtime, 0.0);
    EXPECT_TRUE(r.g.View.HighlightMovable);
    EXPECT_FALSE(r.g.Sound.SoundOn);
  });
  RunGame(r.g);
  EXPECT_TRUE(checked);
}

// Whatever the last level left of the view, a new level starts unscrolled,
// fitted to its own board, with the cursor on the entry.
TEST(GenerateLevel, FitsTheViewAndPutsTheCursorOnTheEntry) {
  for (bool transposed : {false, true}) {
    auto t = test::MakeGame(11);
    Game& g = t->g;
    g.View.ScrollX = 4;
    g.View.ScrollY = -2;
    g.View.HalfShiftX = g.View.HalfShiftY = 7;
    g.View.CellSize = 9;
    g.Cursor.PrevCursorX = g.Cursor.PrevCursorY = 5;
    Board& b = g.CurrentBoard;
    b.Transposed = transposed;
    GenerateLevel(g, b);

    auto fresh = test::MakeGame();
    FitBoardView(fresh->g, b, CellSizeChoice::Fit);
    EXPECT_EQ(g.View.CellSize, fresh->g.View.CellSize);
    EXPECT_EQ(g.View.BoardOriginX, fresh->g.View.BoardOriginX);
    EXPECT_EQ(g.View.BoardOriginY, fresh->g.View.BoardOriginY);
    EXPECT_EQ(g.View.ScrollX, 0);
    EXPECT_EQ(g.View.ScrollY, 0);
    EXPECT_EQ(g.View.HalfShiftX, 0);
    EXPECT_EQ(g.View.HalfShiftY, 0);
    EXPECT_EQ(g.Cursor.CursorX, b.EntryX);
    EXPECT_EQ(g.Cursor.CursorY, b.EntryY);
    EXPECT_EQ(g.Cursor.PrevCursorX, 1);
    EXPECT_EQ(g.Cursor.PrevCursorY, 1);
    EXPECT_EQ(transposed ? b.EntryX : b.EntryY, 1);
  }
}

}  // namespace
}  // namespace pipelink
