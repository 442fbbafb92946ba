// How the window starts: straight into a level when asked, and with the
// game's own icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/x_session.h"
#include "flow/window_icon.h"

namespace pipelink::e2e {
namespace {

using StartTest = WindowTest;

// Without it the title alone holds the window for more than 11 s (its last
// loop cannot end sooner) and the letter comes after it.
TEST_F(StartTest, SkipIntroShowsALevelWithinSecondsOfTheStart) {
  const auto started = Clock::now();
  StartGame({}, {"--skip-intro"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  // The panel with its key legend, and the level's time bar.
  const auto level = LookUntil(
      win, 20s, [](const Shot& s) { return PanelShown(s) && BarPixels(s) > 600; }, [] {});
  ASSERT_TRUE(level) << "no level";
  // Sooner than the title alone could end, however slowly the machine got
  // through the rest.
  EXPECT_LT(Clock::now() - started, 11s);
  game_->Stop();
}

// The icon as the window manager reads it: width, height, then the pixels
// as 0xAARRGGBB.
TEST_F(StartTest, TheWindowCarriesTheGamesIcon) {
  if (!OnPath("xprop")) GTEST_SKIP() << "xprop is needed to read the window's icon";
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  const Captured r =
      RunTool({"xprop", "-id", win, "-f", "_NET_WM_ICON", "32c", " $0+\n", "_NET_WM_ICON"}, X());
  std::string numbers = r.out.substr(std::min(r.out.size(), r.out.find(' ')));
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  std::istringstream in(numbers);
  std::vector<std::uint32_t> got;
  for (unsigned long v; in >> v;) got.push_back(static_cast<std::uint32_t>(v));
  ASSERT_GE(got.size(), 2u) << r.out;
  EXPECT_EQ(got[0], 64u);
  EXPECT_EQ(got[1], 64u);
  std::vector<std::uint32_t> want = WindowIcon(64);
  for (std::uint32_t& p : want) p |= 0xff000000u;
  EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + 2, got.end()))
      << "the window's icon is not the game's (" << got.size() - 2 << " pixels)";
  game_->Stop();
}

}  // namespace
}  // namespace pipelink::e2e
