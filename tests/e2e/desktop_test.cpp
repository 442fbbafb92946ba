// The window on desktops that are not the usual one: an X server without a
// window manager (Xvfb alone), one smaller than the picture, one that dies
// under the game, a window forced to an absurd size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

using DesktopTest = LevelWindowTest;
// A bound on the real clock, so it runs alone (see CMakeLists.txt).
using ExitTiming = WindowTest;

// The X server dies in the middle of a level: the game ends at once with
// one line and an exit code that says it did not end as the player chose.
TEST_F(ExitTiming, ALostDisplayEndsTheGameAtOnceWithOneLineAndExitCodeOne) {
  StartGame({}, {"--skip-intro"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  ASSERT_TRUE(LookUntil(win, 20s, PanelShown, [] {})) << "no level";
  std::this_thread::sleep_for(3s);  // the board's reveal, then play
  ASSERT_TRUE(game_->Running());

  const auto killed = Clock::now();
  display_.Kill();
  const auto status = game_->Wait(5s);
  const auto took = Clock::now() - killed;
  ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
  EXPECT_EQ(WEXITSTATUS(*status), 1) << Describe(status);
  EXPECT_LE(took, kPromptExit) << std::chrono::duration_cast<milliseconds>(took).count() << " ms";
  EXPECT_TRUE(game_->GroupGone());
  EXPECT_EQ(GameStderr(), "Pipelink: the display went away\n");
  EXPECT_EQ(GameStdout(), "");
}

// Equal screen pixels of two pictures of the same screen, on a grid over all
// of it: the picture is whole and in its place in both.
int GridDifferences(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 2; y < Graphics::kHeight; y += 12)
    for (int x = 2; x < Graphics::kWidth; x += 12) n += !Near(a.Logical(x, y), b.Logical(x, y));
  return n;
}

TEST_F(DesktopTest, AltEnterWithoutAWindowManagerCoversTheScreenAndComesBack) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  const auto before = ToTheNotice(win);
  ASSERT_TRUE(before) << "the notice never showed; game " << Describe(game_->Wait(0s));
  const auto windowed = WindowGeometry(win);
  ASSERT_TRUE(windowed);
  ASSERT_EQ(windowed->w, 1280);
  ASSERT_EQ(windowed->h, 960);

  // A burst of Alt+Enter toggles once.
  Keys(win, {"alt+Return", "alt+Return", "alt+Return", "alt+Return"});
  auto full = LookUntil(
      win, 10s, [](const Shot& s) { return s.width == 1600 && s.height == 1200 && PanelShown(s); }, [] {});
  ASSERT_TRUE(full) << "no whole picture covering the screen; last " << last_shot_.width << "x"
                    << last_shot_.height;
  const auto covering = WindowGeometry(win);
  ASSERT_TRUE(covering);
  EXPECT_EQ(covering->x, 0);
  EXPECT_EQ(covering->y, 0);
  EXPECT_EQ(GridDifferences(*before, *full), 0);
  // The whole screen, at two and a half: no bars.
  EXPECT_EQ(full->Place(), (PixelRect{0, 0, 1600, 1200}));
  for (auto [x, y] : {std::pair{10, 600}, {1589, 600}, {800, 10}})
    EXPECT_TRUE(Near(full->At(x, y), kPanel)) << x << "," << y;
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Look(win) && last_shot_.width == 1600) << "it went on toggling";

  // A second Alt+Enter puts the window back where and as it was.
  Key(win, "alt+Return");
  auto back = LookUntil(
      win, 10s, [](const Shot& s) { return s.width == 1280 && s.height == 960 && PanelShown(s); }, [] {});
  ASSERT_TRUE(back) << "the window never came back whole";
  const auto again = WindowGeometry(win);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, windowed->x);
  EXPECT_EQ(again->y, windowed->y);
  EXPECT_EQ(GridDifferences(*before, *back), 0);
  EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
}

// The screen pixel (x, y) of a picture shrunk to fit a window smaller than
// 640x480, centred with its shape kept; x and y even, so that at half size
// the window pixel is the average of a 2x2 block starting there.
std::uint32_t Shrunk(const Shot& s, int x, int y) {
  const int w = std::min(s.width, s.height * Graphics::kWidth / Graphics::kHeight);
  const int h = w * Graphics::kHeight / Graphics::kWidth;
  return s.At((s.width - w) / 2 + x * w / Graphics::kWidth, (s.height - h) / 2 + y * h / Graphics::kHeight);
}

bool PanelShownShrunk(const Shot& s) {
  return Near(Shrunk(s, 4, 240), kPanel) && Near(Shrunk(s, 634, 240), kPanel) &&
         Near(Shrunk(s, 320, 4), kPanel);
}

class SmallDesktopTest : public DesktopTest {
 protected:
  std::string Screen() const override { return "320x240x24"; }
};

TEST_F(SmallDesktopTest, TheWindowFitsTheDesktopAndShowsTheWholePicture) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  const auto g = WindowGeometry(win);
  ASSERT_TRUE(g);
  EXPECT_GE(g->x, 0);
  EXPECT_GE(g->y, 0);
  EXPECT_LE(g->x + g->w, 320);
  EXPECT_LE(g->y + g->h, 240);
  EXPECT_EQ(g->w, 320);
  EXPECT_EQ(g->h, 240);
  const auto shot = ToTheNotice(win, PanelShownShrunk);
  ASSERT_TRUE(shot) << "the panel never showed whole; game " << Describe(game_->Wait(0s));
  EXPECT_EQ(shot->width, 320);
  EXPECT_EQ(shot->height, 240);
  // The screen's bevelled border at all four corners: nothing cut off.
  for (auto [x, y] : {std::pair{0, 0}, {638, 0}, {0, 478}, {638, 478}})
    EXPECT_NE(Shrunk(*shot, x, y), 0u) << x << "," << y;
  EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
}

class LaptopTest : public DesktopTest {
 protected:
  std::string Screen() const override { return "1366x768x24"; }
};

// A laptop's screen in full: the picture takes its whole height, not the
// 480 rows of a whole factor, and stays sharp.
TEST_F(LaptopTest, FullScreenShowsThePictureAsHighAsTheScreen) {
  StartGame({}, {"--fullscreen", "--skip-intro"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  const auto shot = LookUntil(
      win, 20s, [](const Shot& s) { return s.width == 1366 && s.height == 768 && PanelShown(s); }, [] {});
  ASSERT_TRUE(shot) << "no level covering the screen; last " << last_shot_.width << "x" << last_shot_.height;
  // The picture's rows down the middle of the screen: its bevelled border
  // is lit at the top and the bottom, the letterbox is black.
  int top = -1, bottom = -1;
  for (int y = 0; y < shot->height; ++y)
    if (shot->At(shot->width / 2, y) != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  ASSERT_GE(top, 0) << "nothing down the middle";
  EXPECT_GE(bottom - top + 1, 720);
  EXPECT_EQ(shot->Place(), (PixelRect{171, 0, 1024, 768}));
  EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
}

TEST_F(DesktopTest, AWindowForcedToAnAbsurdSizeIsDrawnAt8192ASideAtMost) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  ASSERT_TRUE(ToTheNotice(win));
  RunTool({"xdotool", "windowsize", win, "32767", "32767"}, X());
  std::optional<Geometry> g;
  const auto end = Clock::now() + 10s;
  do {
    std::this_thread::sleep_for(200ms);
    g = WindowGeometry(win);
  } while (game_->Running() && Clock::now() < end && (!g || g->w > 8192 || g->h > 8192));
  ASSERT_TRUE(game_->Running()) << Describe(game_->Wait(0s));
  ASSERT_TRUE(g);
  EXPECT_LE(g->w, 8192);
  EXPECT_LE(g->h, 8192);
  // And a sane size again shows the whole picture.
  RunTool({"xdotool", "windowsize", win, "1280", "960"}, X());
  EXPECT_TRUE(LookUntil(
      win, 10s, [](const Shot& s) { return s.width == 1280 && PanelShown(s); }, [] {}));
  EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
}

}  // namespace
}  // namespace pipelink::e2e
