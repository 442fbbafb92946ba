// The real program in a real (virtual) X display: what a player sees and
// what the keys and signals do. Each test brings its own Xvfb.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(WindowTest, PlaysThroughTheScreensWithTheKeysAndEndsOnEsc) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));

  // The largest whole scale that fits the 1600x1200 desktop is 2.
  auto shot = Look(win);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 960);

  // The title waits for the keyboard: no key, no panel.
  std::this_thread::sleep_for(1s);
  shot = Look(win);
  ASSERT_TRUE(shot);
  EXPECT_FALSE(PanelShown(*shot));

  // Offer a key now and then until the title gives way to the panel (the
  // title looks at the keyboard only once its animation is done).
  auto last_key = Clock::now() - 1h;
  shot = LookUntil(win, 60s, PanelShown, [&] {
    if (Clock::now() - last_key < 2s) return;
    Key(win, "space");
    last_key = Clock::now();
  });
  ASSERT_TRUE(shot) << "the panel never showed; game " << Describe(game_->Wait(0s));
  // Whole pixels, never blurred: every window pixel of a screen pixel alike.
  ASSERT_EQ(shot->Place(), (PixelRect{0, 0, 1280, 960}));
  for (int x : {3, 4, 5, 6, 7, 8}) {
    const int s = 2;
    for (int dy = 0; dy < s; ++dy)
      for (int dx = 0; dx < s; ++dx)
        EXPECT_EQ(shot->At(x * s + dx, 240 * s + dy), shot->At(x * s, 240 * s)) << x;
  }

  // A larger window takes the picture as large as fits, 1466x1100 (sharp
  // blocks of 2 and 3), with thin black bars beside it.
  RunTool({"xdotool", "windowmove", win, "0", "0"}, X());
  RunTool({"xdotool", "windowsize", win, "1500", "1100"}, X());
  shot = LookUntil(
      win, 10s, [](const Shot& s) { return s.width == 1500 && s.height == 1100 && PanelShown(s); }, [] {});
  ASSERT_TRUE(shot) << "the resized window never showed the panel";
  EXPECT_EQ(shot->Place(), (PixelRect{17, 0, 1466, 1100}));
  EXPECT_EQ(shot->At(8, 550), 0u);     // left bar
  EXPECT_EQ(shot->At(1491, 550), 0u);  // right bar
  EXPECT_TRUE(Near(shot->At(17 + 10, 550), kPanel));
  EXPECT_TRUE(Near(shot->At(1473, 550), kPanel));

  // Esc leaves the levels, a key leaves the closing screen. Keys pressed
  // while a screen is still being drawn may be drained, so keep pressing
  // until the game is gone.
  const auto end = Clock::now() + 60s;
  while (game_->Running() && Clock::now() < end) {
    Key(win, "Escape");
    game_->Wait(1500ms);
  }
  const auto status = game_->Wait(0s);
  EXPECT_TRUE(ExitedWithZero(status)) << Describe(status);
  EXPECT_TRUE(game_->GroupGone());
  EXPECT_TRUE(FindWindows().empty());
  EXPECT_EQ(GameStdout(), "");
  // The speaker ran all along (silent: sound starts switched off).
  std::error_code ec;
  EXPECT_GT(std::filesystem::file_size(dir_ + "/audio.raw", ec), 0u);
}

// How soon the game ends when asked: bounds on the real clock, so these run
// alone (see CMakeLists.txt).
using ExitTiming = WindowTest;

TEST_F(ExitTiming, SigtermAndSigintEndTheGameAtOnce) {
  for (int sig : {SIGTERM, SIGINT}) {
    StartGame();
    const std::string win = WaitForWindow(20s);
    ASSERT_FALSE(win.empty()) << strsignal(sig) << ": no window; the game: " << Describe(game_->Wait(0s));
    ASSERT_TRUE(LookUntil(
        win, 10s, [](const Shot&) { return true; }, [] {}));
    ExpectEndsAtOnce([&] { game_->Signal(sig); }, strsignal(sig));
    game_.reset();
  }
}

// Whether pid has a handler installed for sig (Linux /proc).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1u;
  }
  return false;
}

TEST_F(ExitTiming, SignalDuringTheStartUpWaitEndsTheGameAtOnce) {
  for (int sig : {SIGTERM, SIGINT}) {
    // The one-second wait before graphics starts once the handler is in
    // place, so it lasts until at least a second after the last look that
    // did not find the handler, however slowly the game got there.
    const auto started = Clock::now();
    auto without = started;
    StartGame();
    for (;;) {
      const auto look = Clock::now();
      if (Catches(game_->Pid(), sig) || !game_->Running() || look - started > 10s) break;
      without = look;
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(Catches(game_->Pid(), sig)) << strsignal(sig) << " is never caught";
    const auto ended = ExpectEndsAtOnce([&] { game_->Signal(sig); }, strsignal(sig));
    EXPECT_LT(ended - without, 1s) << strsignal(sig) << ": gone "
                                   << std::chrono::duration_cast<milliseconds>(ended - without).count()
                                   << " ms after the last look without the handler, when the start-up "
                                      "wait may have been over";
    EXPECT_EQ(GameStdout(), "");
    game_.reset();
  }
}

// All a pipe will give, then closes it.
std::string Drain(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// No display to open a window on: one line on standard error, nothing on
// standard output, and an exit code that says the game could not start.
TEST(NoDisplay, OneConsoleLineOnStderrAndExitCodeOne) {
  ASSERT_EQ(access(kGame.c_str(), X_OK), 0) << kGame << " is not built";
  // Without XDG_RUNTIME_DIR the Wayland library has its own complaint.
  for (bool runtime_dir : {true, false}) {
    EnvChanges env{
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    if (!runtime_dir) env.push_back({"XDG_RUNTIME_DIR", std::nullopt});
    SCOPED_TRACE(runtime_dir ? "XDG_RUNTIME_DIR as it is" : "without XDG_RUNTIME_DIR");
    const auto started = Clock::now();
    int out_pipe[2], err_pipe[2];
    ASSERT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);
    Child c({kGame}, {env, out_pipe[1], err_pipe[1], -1});
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Both are far smaller than a pipe holds, so they can be read in turn.
    const std::string out = Drain(out_pipe[0]);
    const std::string err = Drain(err_pipe[0]);
    const auto status = c.Wait(20s);
    ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
    EXPECT_EQ(WEXITSTATUS(*status), 1) << Describe(status);
    EXPECT_GE(Clock::now() - started, 1s);  // the start-up wait comes first
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("Graphics error: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
    EXPECT_GT(err.size(), std::string("Graphics error: \n").size());
  }
}

// SDL names the driver it was asked for in its error text: what the
// environment holds reaches the terminal only spelled out.
TEST(NoDisplay, AnEscapeInTheDriversNameReachesNoTerminal) {
  ASSERT_EQ(access(kGame.c_str(), X_OK), 0) << kGame << " is not built";
  int out_pipe[2], err_pipe[2];
  ASSERT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);
  Child c({kGame}, {{{"SDL_VIDEODRIVER", "x11\x1b[2J\x1b]0;owned\x07"}}, out_pipe[1], err_pipe[1], -1});
  close(out_pipe[1]);
  close(err_pipe[1]);
  const std::string out = Drain(out_pipe[0]);
  const std::string err = Drain(err_pipe[0]);
  const auto status = c.Wait(20s);
  ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
  EXPECT_EQ(WEXITSTATUS(*status), 1) << Describe(status);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("Graphics error: ", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
  EXPECT_NE(err.find("x11\\x1b[2J"), std::string::npos) << "the name, spelled out: " << err;
}

}  // namespace
}  // namespace pipelink::e2e
