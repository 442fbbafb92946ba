// What the real program does when things go wrong around it: the window
// closed by the window manager mid-animation, no sound device, a flood of
// keys.
#include <gtest/gtest.h>

#if PIPELINK_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

#if PIPELINK_HAVE_X11
// What a window manager sends when the player clicks the close button.
bool SendDeleteWindow(const std::string& display, const std::string& window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  const Window w = std::stoul(window);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(dpy, w, False, NoEventMask, &e) != 0;
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return sent;
}

// A bound on the real clock, so it runs alone (see CMakeLists.txt).
using ExitTiming = WindowTest;

TEST_F(ExitTiming, ClosingTheWindowMidAnimationEndsTheGameAtOnce) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  // Two seconds into the title's animation.
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(game_->Running());
  ExpectEndsAtOnce([&] { ASSERT_TRUE(SendDeleteWindow(display_.Name(), win)); }, "window closed");
  EXPECT_EQ(GameStdout(), "");
}
#endif

using LevelFaultTest = LevelWindowTest;

TEST_F(LevelFaultTest, WithoutASoundDeviceTheGamePlaysOnMute) {
  // With an escape in its name, which SDL's error text repeats.
  StartGame({{"SDL_AUDIODRIVER", "no-such-driver\x1b[2J"}});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  ASSERT_TRUE(ToALevel(win)) << "no level; game " << Describe(game_->Wait(0s));
  auto shot = Look(win);
  ASSERT_TRUE(shot);
  const int bar = BarPixels(*shot);
  // Sound starts off, so nobody has been told yet that there is none.
  EXPECT_EQ(GameStderr(), "");
  // Sound on, a turn: nothing to play it on, and nothing goes wrong; the
  // player hears why once, however often sound goes on.
  Keys(win, {"F8", "f", "Right", "f", "F8", "F8"});
  std::this_thread::sleep_for(3s);
  shot = Look(win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(PanelShown(*shot));
  EXPECT_LT(BarPixels(*shot), bar) << "the clock stopped";
  const auto status = EndWithEsc(win);
  EXPECT_TRUE(ExitedWithZero(status)) << Describe(status);
  std::stringstream err(GameStderr());
  std::vector<std::string> lines;
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << GameStderr();
  EXPECT_EQ(lines[0].rfind("Pipelink: no sound (", 0), 0u) << lines[0];
  EXPECT_EQ(GameStderr().find('\x1b'), std::string::npos) << GameStderr();
  EXPECT_NE(lines[0].find("no-such-driver\\x1b[2J"), std::string::npos)
      << "the name, spelled out: " << lines[0];
  EXPECT_EQ(GameStdout(), "");
}

TEST_F(LevelFaultTest, AFloodOfKeysLeavesTheGameResponsive) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  ASSERT_TRUE(ToALevel(win)) << "no level; game " << Describe(game_->Wait(0s));
  auto before = Look(win);
  ASSERT_TRUE(before);
  const int bar = BarPixels(*before);

  // 2,000 cursor moves as fast as xdotool types them; the keyboard buffer
  // keeps 15 and drops the rest. How fast that is depends on the machine's
  // load, not on the game: what counts is what the game does after.
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) {
    keys.push_back("Right");
    keys.push_back("Down");
  }
  Keys(win, keys);
  ASSERT_TRUE(game_->Running());

  // The window still follows the game: the picture settles and the clock runs.
  std::this_thread::sleep_for(3s);
  auto after = Look(win);
  ASSERT_TRUE(after);
  EXPECT_TRUE(PanelShown(*after));
  EXPECT_LT(BarPixels(*after), bar) << "the time bar stopped";
  std::this_thread::sleep_for(2s);
  auto later = Look(win);
  ASSERT_TRUE(later);
  EXPECT_LT(BarPixels(*later), BarPixels(*after)) << "the time bar stopped";

  const auto status = EndWithEsc(win);
  EXPECT_TRUE(ExitedWithZero(status)) << Describe(status);
  EXPECT_TRUE(game_->GroupGone());
  EXPECT_EQ(GameStdout(), "");
}

}  // namespace
}  // namespace pipelink::e2e
