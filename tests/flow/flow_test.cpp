#include "flow/flow.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(r.g.CurrentPhase, Phase::Title);
}

TEST(Flow, GraphicsFailurePrintsOneLineAndDrawsNothing) {
  FlowRun r;
  r.sys.FailGraphics(-3, "VGA not found");
  try {
    RunGame(r.g);
    FAIL() << "the game went on without graphics";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(r.sys.Console(), (std::vector<std::string>{"Graphics error: VGA not found"}));
  EXPECT_EQ(test::CountEntry(r.g.Gfx, 0), 640 * 480);
  EXPECT_EQ(r.sys.NowMs(), 1000);
}

TEST(Flow, EscInTheFirstLevelLeadsThroughTheClosingScreen) {
  FlowRun r;
  ScriptToFirstLevel(r.sys);
  r.sys.AddPlainKey(60000, 27);
  r.sys.AddPlainKey(80000, 'x');  // ends the closing screen
  Phase atEsc = Phase::Start;
  r.sys.At(59999, [&] { atEsc = r.g.CurrentPhase; });
  RunGame(r.g);
  EXPECT_EQ(atEsc, Phase::Level);
  EXPECT_EQ(r.g.CurrentPhase, Phase::Ended);
  EXPECT_EQ(r.g.LevelsStarted, 1);
  EXPECT_TRUE(r.g.QuitRequested);
  EXPECT_FALSE(r.sys.GraphicsOpen());
  EXPECT_TRUE(r.sys.Console().empty());
}

TEST(Flow, GivingUpStartsANewLevelWithFreshState) {
  FlowRun r;
  ScriptToFirstLevel(r.sys);
  r.sys.AddExtendedKey(60000, 59);  // F1
  r.sys.AddPlainKey(80000, 27);
  r.sys.AddPlainKey(100000, 'x');
  int levelAt70 = 0;
  double timeLeftAt70 = 0;
  r.sys.At(70000, [&] {
    levelAt70 = r.g.LevelsStarted;
    timeLeftAt70 = r.g.TimeLeft;
  });
  RunGame(r.g);
  EXPECT_EQ(levelAt70, 2);
  EXPECT_GT(timeLeftAt70, 90.0);
  EXPECT_EQ(r.g.LevelsStarted, 2);
  EXPECT_EQ(r.g.CurrentPhase, Phase::Ended);
}

TEST(Flow, EveryLevelStartsFromTheResetLayout) {
  FlowRun r;
  ScriptToFirstLevel(r.sys);
  r.sys.AddPlainKey(60000, 27);
  r.sys.AddPlainKey(80000, 'x');
  bool checked = false;
  r.sys.At(50000, [&] {
    checked = true;
    EXPECT_EQ(r.g.PlayTop, 26);
    EXPECT_EQ(r.g.PlayLeft, 8);
    EXPECT_EQ(r.g.LevelCellSize, r.g.CellSize);
    EXPECT_FALSE(r.g.Solved);
    EXPECT_EQ(r.g.Overtime, 0.0);
    EXPECT_TRUE(r.g.HighlightMovable);
    EXPECT_FALSE(r.g.SoundOn);
  });
  RunGame(r.g);
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace pipelink
