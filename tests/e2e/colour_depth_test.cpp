// Displays of fewer colours than the usual 24 bits: with 15 or 16 bits the
// title shows in its own colours; with 8 (256 colours through a colour map)
// the game says in one line that it cannot, and opens no window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "e2e/x_session.h"
#include "flow/flow.h"
#include "game/game.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

// The exit code of a graphics failure: what the game gives when there is no
// display at all.
std::optional<int> GraphicsFailureCode() {
  Child c({kGame},
          {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
           -1,
           -1,
           -1});
  const auto status = c.Wait(20s);
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

class EightBitDisplay : public WindowTest {
 protected:
  std::string Screen() const override { return "640x480x8"; }
};

TEST_F(EightBitDisplay, TheGameSaysInOneLineThatTheDisplayHasTooFewColours) {
  const std::optional<int> failure = GraphicsFailureCode();
  ASSERT_TRUE(failure);
  StartGame();
  const auto status = game_->Wait(20s);
  ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
  EXPECT_EQ(WEXITSTATUS(*status), *failure);
  EXPECT_EQ(GameStdout() + GameStderr(),
            "Graphics error: the display has too few colours (the game needs 15-bit colour or more)\n");
  EXPECT_TRUE(FindWindows().empty());
}

// Colours alike but for what 5 bits a channel lose.
bool Alike(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    if (d < -8 || d > 8) return false;
  }
  return true;
}

// Every colour of one set has one alike in the other.
bool SameColours(const std::set<std::uint32_t>& a, const std::set<std::uint32_t>& b) {
  auto covers = [](const std::set<std::uint32_t>& from, const std::set<std::uint32_t>& to) {
    for (std::uint32_t c : to) {
      bool found = false;
      for (std::uint32_t f : from) found = found || Alike(c, f);
      if (!found) return false;
    }
    return true;
  };
  return covers(a, b) && covers(b, a);
}

// The colours of the title once its text is up (it is still from then on)
// on the headless machine.
std::set<std::uint32_t> HeadlessTitleColours() {
  HeadlessPlatform sys(1);
  Game g(sys);
  std::set<std::uint32_t> colours;
  sys.At(15000, [&] {
    std::vector<std::uint32_t> screen(Graphics::kWidth * Graphics::kHeight);
    sys.Gfx().ToRgb(screen.data());
    colours.insert(screen.begin(), screen.end());
  });
  sys.SetUntil(15001);
  sys.SetEndWhenScriptUsedUp(false);
  try {
    RunGame(g);
  } catch (const RunEnded&) {
  }
  return colours;
}

class DeepColourDisplay : public WindowTest, public testing::WithParamInterface<const char*> {
 protected:
  std::string Screen() const override { return GetParam(); }
};

TEST_P(DeepColourDisplay, TheTitleShowsInItsColours) {
  const std::set<std::uint32_t> want = HeadlessTitleColours();
  ASSERT_GE(want.size(), 5u);
  StartGame({}, {"--seed", "1"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << GameStdout() << GameStderr();
  std::set<std::uint32_t> got;
  const auto end = Clock::now() + 60s;
  while (Clock::now() < end && game_->Running() && !SameColours(got, want)) {
    std::this_thread::sleep_for(500ms);
    const auto shot = ParseXwd(RunTool({"xwd", "-silent", "-id", win}, X(), 10s).out);
    ASSERT_TRUE(shot) << "xwd gave no picture of direct colours";
    got = std::set<std::uint32_t>(shot->rgb.begin(), shot->rgb.end());
  }
  EXPECT_TRUE(SameColours(got, want)) << got.size() << " colours in the window, " << want.size() << " meant";
  EXPECT_EQ(GameStdout() + GameStderr(), "");
  game_->Stop();
}

INSTANTIATE_TEST_SUITE_P(FifteenAndSixteenBits, DeepColourDisplay,
                         testing::Values("1600x1200x15", "1600x1200x16"));

}  // namespace
}  // namespace pipelink::e2e
