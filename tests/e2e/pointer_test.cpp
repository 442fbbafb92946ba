// The mouse in the real window: one left click on a cell of another link
// shows what the arrow keys to that cell and F show, and the wheel zooms as
// + does. The cell is found on the headless machine, which plays the same
// boards for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "display/layout.h"
#include "e2e/x_session.h"
#include "flow/flow.h"
#include "platform/command_strip.h"
#include "platform/picture.h"
#include "support/test_support.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kSeed = 5;
constexpr int kPlayX1 = 9, kPlayY1 = 27, kPlayX2 = 630, kPlayY2 = 443;

// The first level of the seed as it starts, on the headless machine.
struct FirstLevel {
  int cursorX = 0, cursorY = 0;
  int targetX = 0, targetY = 0;  // a cell of a link that is not the cursor's
  int pixelX = 0, pixelY = 0;    // its middle, on the screen
};

FirstLevel LookAtFirstLevel() {
  HeadlessPlatform sys(kSeed);
  Game g(sys);
  FirstLevel f;
  sys.At(5000, [&] {
    const Board& b = g.CurrentBoard;
    f.cursorX = g.Cursor.CursorX;
    f.cursorY = g.Cursor.CursorY;
    const int link = b.At(f.cursorX, f.cursorY).LinkId;
    for (int x = b.Width; x >= 1 && f.targetX == 0; --x)
      for (int y = b.Height; y >= 1; --y)
        if (b.At(x, y).LinkId != 0 && b.At(x, y).LinkId != link) {
          f.targetX = x;
          f.targetY = y;
          break;
        }
    f.pixelX = 9 + CellLeft(g, f.targetX) + g.View.CellSize / 2;
    f.pixelY = 27 + CellTop(g, f.targetY) + g.View.CellSize / 2;
  });
  sys.SetUntil(5001);
  sys.SetEndWhenScriptUsedUp(false);
  EXPECT_THROW(RunGame(g, Intro::Skipped), RunEnded);
  return f;
}

bool SamePlayArea(const Shot& a, const Shot& b) {
  for (int y = kPlayY1; y <= kPlayY2; ++y)
    for (int x = kPlayX1; x <= kPlayX2; ++x)
      if (a.Logical(x, y) != b.Logical(x, y)) return false;
  return true;
}

int NonBlackInPlayArea(const Shot& s) {
  int n = 0;
  for (int y = kPlayY1; y <= kPlayY2; y += 2)
    for (int x = kPlayX1; x <= kPlayX2; x += 2) n += s.Logical(x, y) != 0;
  return n;
}

int PlayAreaDifferences(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = kPlayY1; y <= kPlayY2; ++y)
    for (int x = kPlayX1; x <= kPlayX2; ++x) n += a.Logical(x, y) != b.Logical(x, y);
  return n;
}

class PointerWindowTest : public WindowTest {
 protected:
  // The game straight in its first level, at a moment of it that both runs
  // share: the pipes narrow as the clock runs, by a step every few seconds,
  // so the runs act at the same time after their windows came. From about
  // 2.5 s (the start-up second, the reveal) the level runs; the pipes are
  // first narrowed near 5.8 s and next near 9.4 s.
  static constexpr auto kActAt = 6500ms;
  std::string StartInTheLevel(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--seed", std::to_string(kSeed), "--skip-intro"};
    args.insert(args.end(), more.begin(), more.end());
    StartGame({}, args);
    const std::string win = WaitForWindow(20s);
    if (win.empty()) return win;
    window_at_ = Clock::now();
    std::this_thread::sleep_until(window_at_ + kActAt);
    return win;
  }
  Clock::time_point window_at_;
  void Click(const std::string& win, int screenX, int screenY, int button, const Shot& shot) {
    RunTool({"xdotool", "mousemove", "--window", win, std::to_string(shot.WindowX(screenX)),
             std::to_string(shot.WindowY(screenY)), "click", std::to_string(button)},
            X(), 5s);
  }
  // The picture once it has stopped changing after a command.
  std::optional<Shot> Settled(const std::string& win, const Shot& from) {
    std::optional<Shot> before;
    return LookUntil(
        win, 10s,
        [&](const Shot& s) {
          const bool done = !SamePlayArea(s, from) && before && SamePlayArea(s, *before);
          before = s;
          return done;
        },
        [] { std::this_thread::sleep_for(200ms); });
  }
  void End(const std::string& win) {
    for (int i = 0; i < 20 && game_->Running(); ++i) {
      Key(win, "Escape");
      game_->Wait(1500ms);
    }
  }
};

TEST_F(PointerWindowTest, ALeftClickOnAnotherLinkShowsWhatTheArrowsAndFShow) {
  const FirstLevel f = LookAtFirstLevel();
  ASSERT_NE(f.targetX, 0);

  // By the mouse.
  std::string win = StartInTheLevel();
  ASSERT_FALSE(win.empty()) << "no level came; game " << Describe(game_->Wait(0s));
  auto start = Look(win);
  ASSERT_TRUE(start);
  ASSERT_GT(NonBlackInPlayArea(*start), 1000) << "no board shows";
  Click(win, f.pixelX, f.pixelY, 1, *start);
  const auto clicked = Settled(win, *start);
  ASSERT_TRUE(clicked) << "the click changed nothing";
  ASSERT_LT(Clock::now() - window_at_, 9s) << "too slow to compare at one width of the pipes";
  // The wheel away from the player zooms in, as +.
  Click(win, 320, 240, 4, *clicked);
  const auto zoomed = Settled(win, *clicked);
  EXPECT_TRUE(zoomed) << "the wheel did not zoom";
  End(win);
  ASSERT_FALSE(game_->Running());

  // By the keys.
  win = StartInTheLevel();
  ASSERT_FALSE(win.empty()) << "no level came; game " << Describe(game_->Wait(0s));
  start = Look(win);
  ASSERT_TRUE(start);
  std::vector<std::string> keys;
  for (int x = f.cursorX; x != f.targetX; x += f.targetX > x ? 1 : -1)
    keys.push_back(f.targetX > x ? "Right" : "Left");
  for (int y = f.cursorY; y != f.targetY; y += f.targetY > y ? 1 : -1)
    keys.push_back(f.targetY > y ? "Down" : "Up");
  keys.push_back("f");
  // A few at a time: the keyboard buffer holds 15.
  for (std::size_t i = 0; i < keys.size(); i += 8) {
    Keys(win, std::vector<std::string>(keys.begin() + i, keys.begin() + std::min(keys.size(), i + 8)));
    std::this_thread::sleep_for(150ms);
  }
  const auto typed = Settled(win, *start);
  ASSERT_TRUE(typed) << "the keys changed nothing";
  ASSERT_LT(Clock::now() - window_at_, 9s) << "too slow to compare at one width of the pipes";
  End(win);

  EXPECT_EQ(PlayAreaDifferences(*clicked, *typed), 0);
  EXPECT_GT(PlayAreaDifferences(*clicked, *start), 0);
}

// A display wider than 4:3: in full screen the picture leaves bars of 160
// pixels either side, and the strip of commands stands in the right one.
class StripWindowTest : public PointerWindowTest {
 protected:
  std::string Screen() const override { return "1600x960x24"; }
};

TEST_F(StripWindowTest, AClickOnTheStripsHintGivesWhatTheKeyGives) {
  CommandStrip strip;
  strip.Layout(1600, 960, PicturePlace(1600, 960, PixelFill::Sharp));
  ASSERT_TRUE(strip.Beside());
  ASSERT_EQ(CommandStrip::Commands()[0].label, "Hint");
  const PixelRect hint = strip.Button(0);
  ASSERT_GE(hint.x, 1440) << "the strip covers the picture";

  // By the strip.
  std::string win = StartInTheLevel({"--fullscreen"});
  ASSERT_FALSE(win.empty()) << "no level came; game " << Describe(game_->Wait(0s));
  auto start = Look(win);
  ASSERT_TRUE(start);
  ASSERT_EQ(start->width, 1600);
  ASSERT_GT(NonBlackInPlayArea(*start), 1000) << "no board shows";
  // The strip shows in the bar: its button's face is not the bar's black.
  EXPECT_NE(start->At(hint.x + 2, hint.y + 2), 0u);
  EXPECT_EQ(start->At(1440 + 2, hint.y + 2), 0u);
  RunTool({"xdotool", "mousemove", "--window", win, std::to_string(hint.x + hint.w / 2),
           std::to_string(hint.y + hint.h / 2), "click", "1"},
          X(), 5s);
  const auto clicked = Settled(win, *start);
  ASSERT_TRUE(clicked) << "the click on Hint changed nothing";
  ASSERT_LT(Clock::now() - window_at_, 9s) << "too slow to compare at one width of the pipes";
  End(win);
  ASSERT_FALSE(game_->Running());

  // By the key.
  win = StartInTheLevel({"--fullscreen"});
  ASSERT_FALSE(win.empty()) << "no level came; game " << Describe(game_->Wait(0s));
  start = Look(win);
  ASSERT_TRUE(start);
  Key(win, "a");
  const auto typed = Settled(win, *start);
  ASSERT_TRUE(typed) << "a changed nothing";
  ASSERT_LT(Clock::now() - window_at_, 9s) << "too slow to compare at one width of the pipes";
  End(win);

  EXPECT_EQ(PlayAreaDifferences(*clicked, *typed), 0);
  EXPECT_GT(PlayAreaDifferences(*clicked, *start), 0);
}

// Skip in the strip while the title plays: the first level comes at once,
// the board the seed gives.
TEST_F(StripWindowTest, SkipOnTheTitleGoesStraightToTheFirstLevel) {
  CommandStrip strip;
  strip.Layout(1600, 960, PicturePlace(1600, 960, PixelFill::Sharp));
  ASSERT_TRUE(strip.Beside());
  const PixelRect skip = strip.SkipButton();
  StartGame({}, {"--seed", std::to_string(kSeed), "--fullscreen"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window; game " << Describe(game_->Wait(0s));
  // The title plays, and Skip shows beside it.
  const auto title = LookUntil(
      win, 10s, [&](const Shot& s) { return s.width == 1600 && s.At(skip.x + 2, skip.y + 2) != 0; }, [] {});
  ASSERT_TRUE(title) << "no Skip beside the title";
  EXPECT_FALSE(PanelShown(*title));
  const auto clicked_at = Clock::now();
  RunTool({"xdotool", "mousemove", "--window", win, std::to_string(skip.x + skip.w / 2),
           std::to_string(skip.y + skip.h / 2), "click", "1"},
          X(), 5s);
  // The level: its panel and board, long before the title would have ended.
  const auto level = LookUntil(
      win, 10s, [](const Shot& s) { return PanelShown(s) && NonBlackInPlayArea(s) > 1000; }, [] {});
  ASSERT_TRUE(level) << "no level after Skip";
  EXPECT_LT(Clock::now() - clicked_at, 6s);
  // And Skip is gone from the bar.
  EXPECT_EQ(level->At(skip.x + 2, skip.y + 2), 0u);
  End(win);
  EXPECT_FALSE(game_->Running());
}

}  // namespace
}  // namespace pipelink::e2e
