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

// A machine whose player asks, at a moment of the title or the letter, to
// skip them, as the window's Skip control does.
class SkippingMachine : public HeadlessPlatform {
 public:
  SkippingMachine(std::uint64_t seed, std::int64_t skip_at) : HeadlessPlatform(seed), skip_at_(skip_at) {}
  void IntroShowing(bool showing) override {
    showing_ = showing;
    told.push_back(showing);
  }
  void Delay(int ms) override {
    HeadlessPlatform::Delay(ms);
    if (showing_ && skip_at_ >= 0 && NowMs() >= skip_at_) {
      skip_at_ = -1;
      throw IntroSkipped{};
    }
  }
  std::vector<bool> told;

 private:
  std::int64_t skip_at_;
  bool showing_ = false;
};

// The first level as a run shows it 4 s after the level begins: the board,
// and the play area's pixels.
struct FirstLevelSeen {
  std::vector<int> cells;  // Kind and LinkId of every cell, row by row
  std::vector<std::uint32_t> area;
  bool transposed = false;
  std::int64_t level_at = -1;
};

FirstLevelSeen RunToFirstLevel(HeadlessPlatform& sys, Game& g, Intro intro) {
  FirstLevelSeen seen;
  bool taken = false;
  sys.Every(1, [&] {
    if (seen.level_at < 0 && g.Flow.CurrentPhase == Phase::Level) seen.level_at = sys.NowMs();
    if (taken || seen.level_at < 0 || sys.NowMs() < seen.level_at + 4000) return;
    taken = true;
    const Board& b = g.CurrentBoard;
    seen.transposed = b.Transposed;
    for (int y = 1; y <= b.Height; ++y)
      for (int x = 1; x <= b.Width; ++x) {
        seen.cells.push_back(static_cast<int>(b.At(x, y).Kind));
        seen.cells.push_back(b.At(x, y).LinkId);
      }
    std::vector<std::uint32_t> screen(Graphics::kWidth * Graphics::kHeight);
    sys.Gfx().ToRgb(screen.data());
    for (int y = 27; y <= 443; ++y)
      for (int x = 9; x <= 630; ++x)
        seen.area.push_back(screen[static_cast<std::size_t>(y) * Graphics::kWidth + x]);
  });
  sys.SetUntil(60000);
  sys.SetEndWhenScriptUsedUp(false);
  EXPECT_THROW(RunGame(g, intro), RunEnded);
  return seen;
}

TEST(Flow, SkippingTheTitleOrTheLetterAtAnyMomentGoesOnAsIfTheyWereLeftOut) {
  HeadlessPlatform plain(3);
  Game left_out(plain);
  const FirstLevelSeen want = RunToFirstLevel(plain, left_out, Intro::Skipped);
  ASSERT_FALSE(want.cells.empty());
  // Early in the title, in its swell, in its last loop, in the letter.
  for (const std::int64_t at : {1500, 6000, 13000, 22000}) {
    SCOPED_TRACE(testing::Message() << "skipped at " << at << " ms");
    SkippingMachine sys(3, at);
    Game g(sys);
    const FirstLevelSeen got = RunToFirstLevel(sys, g, Intro::Shown);
    EXPECT_EQ(sys.told, (std::vector<bool>{true, false}));
    ASSERT_GE(got.level_at, at);
    EXPECT_LT(got.level_at, at + 1000) << "the level came late";
    EXPECT_EQ(got.transposed, want.transposed);
    EXPECT_EQ(got.cells, want.cells);
    EXPECT_TRUE(got.area == want.area) << "the play area differs from the one without the title";
  }
  // Watched to the end, the machine hears of the title and the letter too.
  SkippingMachine watched(3, -1);
  Game g(watched);
  ScriptToFirstLevel(watched);
  RunToFirstLevel(watched, g, Intro::Shown);
  EXPECT_EQ(watched.told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace pipelink
