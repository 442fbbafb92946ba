// The window tests' harness: child processes in groups of their own, an Xvfb
// per test found through -displayfd, the window read back with xwd, and a
// fixture that runs the real program in it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/picture.h"

extern char** environ;

namespace pipelink::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif
// "At once": the program's own shutdown takes tens of milliseconds, even on
// a loaded machine; a sanitizer's exit-time leak scan takes longer. Both are
// well short of the start-up wait and of any animation, which a game that
// ended only after them would add.
inline constexpr auto kPromptExit = kSanitized ? 2000ms : 500ms;

inline const std::string kGame = std::string(PIPELINK_BINARY_DIR) + "/pipelink";

inline bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

// The environment of this process with some variables set (value) or
// removed (nullopt).
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& c : changes) changed = changed || c.first == name;
    if (!changed) env.push_back(entry);
  }
  for (const auto& c : changes)
    if (c.second) env.push_back(c.first + "=" + *c.second);
  return env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// A child process in a process group of its own, killed with its group if
// still running when this goes away.
class Child {
 public:
  struct Options {
    EnvChanges env;
    int stdout_fd = -1;  // -1: /dev/null
    int stderr_fd = -1;
    int keep_fd = -1;  // passed on open (Xvfb's -displayfd)
  };

  Child(std::vector<std::string> argv, const Options& o) {
    std::vector<std::string> env = Environment(o.env);
    const std::string program = argv[0].find('/') == std::string::npos ? FindOnPath(argv[0]) : argv[0];
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(null, STDIN_FILENO);
      dup2(o.stdout_fd >= 0 ? o.stdout_fd : null, STDOUT_FILENO);
      dup2(o.stderr_fd >= 0 ? o.stderr_fd : null, STDERR_FILENO);
      if (o.keep_fd >= 0) fcntl(o.keep_fd, F_SETFD, 0);
      // As started from a terminal, whatever the test runner ignores.
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      sigaction(SIGINT, &dfl, nullptr);
      sigaction(SIGTERM, &dfl, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(program.c_str(), argp.data(), envp.data());
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    close(null);
  }
  ~Child() { Kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running() {
    Reap(false);
    return pid_ > 0 && !status_;
  }
  // Waits for the end; the wait status, or nullopt on timeout.
  std::optional<int> Wait(Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (!Reap(false) && Clock::now() < end) std::this_thread::sleep_for(1ms);
    return status_;
  }
  void Signal(int sig) {
    if (Running()) kill(pid_, sig);
  }
  void Kill() {
    if (pid_ <= 0 || Reap(false)) return;
    kill(-pid_, SIGKILL);
    Reap(true);
  }
  // Asks it to end, then insists.
  void Stop() {
    if (pid_ <= 0 || Reap(false)) return;
    kill(pid_, SIGTERM);
    if (!Wait(3s)) Kill();
  }
  // No process of its group is left.
  bool GroupGone() const { return kill(-pid_, 0) != 0 && errno == ESRCH; }

 private:
  static std::string FindOnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (access((dir + "/" + tool).c_str(), X_OK) == 0) return dir + "/" + tool;
    return tool;
  }
  bool Reap(bool block) {
    if (status_) return true;
    if (pid_ <= 0) return false;
    int st = 0;
    if (waitpid(pid_, &st, block ? 0 : WNOHANG) == pid_) status_ = st;
    return status_.has_value();
  }
  pid_t pid_ = -1;
  std::optional<int> status_;
};

inline bool ExitedWithZero(std::optional<int> status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

inline std::string Describe(std::optional<int> status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit code " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("killed by ") + strsignal(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

struct Captured {
  std::optional<int> status;
  std::string out;
};

// Runs a helper tool to its end (killed after the timeout), with its output.
inline Captured RunTool(std::vector<std::string> argv, const EnvChanges& env, Clock::duration timeout = 10s) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  Child c(std::move(argv), {env, fds[1], -1, -1});
  close(fds[1]);
  Captured r;
  const auto end = Clock::now() + timeout;
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    r.out.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  r.status = c.Wait(std::max(Clock::duration(0), end - Clock::now()));
  return r;
}

// One window's picture as xwd reads it back.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB
  std::string raw;                 // the xwd file, kept for a failure report

  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xff000000u;
    return rgb[static_cast<std::size_t>(y) * width + x];
  }
  // How the window fills its size: the game's default unless the test
  // started it otherwise.
  PixelFill fill = PixelFill::Sharp;
  // Where the 640x480 picture is in the window, as the machine places it.
  PixelRect Place() const { return PicturePlace(width, height, fill); }
  // The window pixel in the middle of screen pixel (x, y)'s block.
  int WindowX(int x) const {
    const PixelRect p = Place();
    return p.x + static_cast<int>((2 * std::int64_t{x} + 1) * p.w / (2 * Graphics::kWidth));
  }
  int WindowY(int y) const {
    const PixelRect p = Place();
    return p.y + static_cast<int>((2 * std::int64_t{y} + 1) * p.h / (2 * Graphics::kHeight));
  }
  // The screen pixel of the game at (x, y), read from the window.
  std::uint32_t Logical(int x, int y) const { return At(WindowX(x), WindowY(y)); }
};

inline std::optional<Shot> ParseXwd(std::string raw) {
  auto card = [&](std::size_t field) -> std::uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + 4 * field;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };
  if (raw.size() < 100) return std::nullopt;
  const std::uint32_t header = card(0), format = card(2), width = card(4), height = card(5);
  const std::uint32_t byte_order = card(7), bpp = card(11), bpl = card(12);
  const std::uint32_t masks[3] = {card(14), card(15), card(16)};
  const std::uint32_t ncolors = card(19);
  const std::size_t data = header + 12u * ncolors;
  if (format != 2 || (bpp != 16 && bpp != 24 && bpp != 32) || !masks[0] || !masks[1] || !masks[2] ||
      raw.size() < data + std::size_t{bpl} * height)
    return std::nullopt;
  Shot s;
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  s.rgb.resize(std::size_t{width} * height);
  const unsigned bytes = bpp / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* p =
          reinterpret_cast<const unsigned char*>(raw.data()) + data + std::size_t{y} * bpl + x * bytes;
      std::uint32_t v = 0;
      for (unsigned i = 0; i < bytes; ++i)
        v |= std::uint32_t{p[i]} << (8 * (byte_order == 0 ? i : bytes - 1 - i));
      std::uint32_t out = 0;
      // Each channel widened to 8 bits, whatever its width (5 or 6 bits on
      // a 16-bit display).
      for (std::uint32_t m : masks) {
        const std::uint32_t top = m >> std::countr_zero(m);
        out = (out << 8) | (((v & m) >> std::countr_zero(m)) * 255 + top / 2) / top;
      }
      s.rgb[std::size_t{y} * width + x] = out;
    }
  }
  s.raw = std::move(raw);
  return s;
}

// Register 58 of the level palette, the panel's background.
inline const std::uint32_t kPanel =
    (std::uint32_t{Expand6(18)} << 16) | (std::uint32_t{Expand6(22)} << 8) | Expand6(34);

inline bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    if (d < -2 || d > 2) return false;
  }
  return (a >> 24) == 0 && (b >> 24) == 0;
}

// Pixels of the panel strips that nothing else draws on: inside the
// screen's bevelled border, outside the play area's frame and the time bar.
inline bool PanelShown(const Shot& s) {
  return Near(s.Logical(4, 240), kPanel) && Near(s.Logical(635, 240), kPanel) &&
         Near(s.Logical(320, 4), kPanel);
}

// An X server of our own on a display nobody else uses: Xvfb picks the
// first free display number itself and writes it to a pipe once it accepts
// connections.
class VirtualDisplay {
 public:
  bool Start(const std::string& screen = "1600x1200x24") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    auto server = std::make_unique<Child>(
        // -noreset: by default the server resets whenever its last client leaves, and a
        // game started in that moment cannot connect.
        std::vector<std::string>{"Xvfb", "-nolisten", "tcp", "-noreset", "-screen", "0", screen, "-displayfd",
                                 std::to_string(fds[1])},
        Child::Options{{}, -1, -1, fds[1]});
    close(fds[1]);
    std::string got;
    const auto end = Clock::now() + 15s;
    while (Clock::now() < end && got.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[32];
        const ssize_t r = read(fds[0], buf, sizeof buf);
        if (r <= 0) break;
        got.append(buf, static_cast<std::size_t>(r));
      }
      if (!server->Running()) break;
    }
    close(fds[0]);
    if (got.find('\n') == std::string::npos || !server->Running()) return false;
    display_ = ":" + got.substr(0, got.find('\n'));
    server_ = std::move(server);
    return true;
  }
  const std::string& Name() const { return display_; }
  // The server dies on the spot, as when it crashes or is killed; what it
  // leaves behind goes too.
  void Kill() {
    if (!server_) return;
    server_->Kill();
    server_.reset();
    const std::string n = display_.substr(1);
    std::filesystem::remove("/tmp/.X" + n + "-lock");
    std::filesystem::remove("/tmp/.X11-unix/X" + n);
  }
  ~VirtualDisplay() {
    if (server_) server_->Stop();  // lets it remove its lock file
  }

 private:
  std::string display_;
  std::unique_ptr<Child> server_;
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
      GTEST_SKIP() << "Xvfb and xdotool are needed for the window tests";
    ASSERT_EQ(access(kGame.c_str(), X_OK), 0) << kGame << " is not built";
    char dir[] = "/tmp/pipelink-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_TRUE(display_.Start(Screen())) << "no Xvfb could start";
  }
  void TearDown() override {
    game_.reset();
    if (HasFailure() && !last_shot_.raw.empty()) {
      const std::string keep = std::string(PIPELINK_BINARY_DIR) + "/e2e_failure_" +
                               testing::UnitTest::GetInstance()->current_test_info()->name() + ".xwd";
      std::ofstream(keep, std::ios::binary) << last_shot_.raw;
      std::cerr << "last picture of the window: " << keep << "\n";
    }
    if (HasFailure() && !dir_.empty()) {
      std::cerr << "game's stdout:\n" << GameStdout() << "\n";
      std::cerr << "game's stderr:\n" << GameStderr() << "\n";
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The virtual screen: at 1600x1200 the window is scaled by 2.
  virtual std::string Screen() const { return "1600x1200x24"; }

  EnvChanges X() const { return {{"DISPLAY", display_.Name()}, {"WAYLAND_DISPLAY", std::nullopt}}; }

  // With the disk audio driver unless the changes say otherwise, and the
  // command line args.
  void StartGame(const EnvChanges& changes = {}, const std::vector<std::string>& args = {}) {
    EnvChanges env = X();
    env.push_back({"SDL_VIDEODRIVER", std::nullopt});
    env.push_back({"SDL_AUDIODRIVER", "disk"});
    env.push_back({"SDL_DISKAUDIOFILE", dir_ + "/audio.raw"});
    // The records of the games a test plays stay in its own folder.
    env.push_back({"XDG_DATA_HOME", dir_ + "/data"});
    // The leak checker's list of suppressions used is no message of ours.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    env.push_back({"LSAN_OPTIONS",
                   std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") + "print_suppressions=0"});
    for (const auto& c : changes) {
      std::erase_if(env, [&](const auto& e) { return e.first == c.first; });
      env.push_back(c);
    }
    const int out = open((dir_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open((dir_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv{kGame};
    argv.insert(argv.end(), args.begin(), args.end());
    game_ = std::make_unique<Child>(argv, Child::Options{env, out, err, -1});
    close(out);
    close(err);
  }

  // Where the game keeps its records.
  std::string RecordsFile() const { return dir_ + "/data/pipelink/records"; }

  std::string GameStdout() const {
    std::ifstream in(dir_ + "/stdout.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string GameStderr() const {
    std::ifstream in(dir_ + "/stderr.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // What the speaker played, as the disk audio driver wrote it.
  std::vector<std::int16_t> Played() const {
    std::ifstream in(dir_ + "/audio.raw", std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    return samples;
  }

  std::vector<std::string> FindWindows() {
    const Captured r = RunTool({"xdotool", "search", "--name", "(^| - )Pipelink$"}, X(), 5s);
    std::vector<std::string> ids;
    std::stringstream lines(r.out);
    for (std::string id; std::getline(lines, id);)
      if (!id.empty()) ids.push_back(id);
    return ids;
  }

  // Asks the game to end (a signal, a close) and expects it gone at once:
  // exit code 0 within kPromptExit, no process of its group and no window
  // left. what names the request in failure messages. When it was seen gone.
  template <typename Ask>
  Clock::time_point ExpectEndsAtOnce(Ask ask, const std::string& what) {
    const auto sent = Clock::now();
    ask();
    const auto status = game_->Wait(5s);
    const auto ended = Clock::now();
    const auto took = ended - sent;
    EXPECT_TRUE(ExitedWithZero(status)) << what << ": " << Describe(status);
    EXPECT_LE(took, kPromptExit) << what << ": "
                                 << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                 << " ms";
    EXPECT_TRUE(game_->GroupGone()) << what;
    EXPECT_TRUE(FindWindows().empty()) << what;
    return ended;
  }

  // Polls for the game's window; empty when it never came.
  std::string WaitForWindow(Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end && game_->Running()) {
      const auto ids = FindWindows();
      if (!ids.empty()) return ids.front();
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  std::optional<Shot> Look(const std::string& window) {
    auto shot = ParseXwd(RunTool({"xwd", "-silent", "-id", window}, X(), 10s).out);
    if (shot) last_shot_ = *shot;
    return shot;
  }

  // Polls the window's picture until it satisfies test; the last picture.
  template <typename Test, typename Meanwhile>
  std::optional<Shot> LookUntil(const std::string& window, Clock::duration timeout, Test test,
                                Meanwhile meanwhile) {
    const auto end = Clock::now() + timeout;
    std::optional<Shot> shot;
    while (Clock::now() < end && game_->Running()) {
      shot = Look(window);
      if (shot && test(*shot)) return shot;
      meanwhile();
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  // Where the window is on the screen and its size, as the X server has it.
  struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::optional<Geometry> WindowGeometry(const std::string& window) {
    const Captured r = RunTool({"xdotool", "getwindowgeometry", "--shell", window}, X(), 5s);
    Geometry g;
    int found = 0;
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      for (auto [n, field] : {std::pair{"X", &g.x}, {"Y", &g.y}, {"WIDTH", &g.w}, {"HEIGHT", &g.h}})
        if (name == n) {
          *field = value;
          ++found;
        }
    }
    if (found != 4) return std::nullopt;
    return g;
  }

  void Key(const std::string& window, const std::string& key) { Keys(window, {key}); }
  // Several keys in one go, without a pause between them.
  void Keys(const std::string& window, const std::vector<std::string>& keys) {
    RunTool({"xdotool", "windowfocus", "--sync", window}, X(), 5s);
    std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    RunTool(argv, X(), 10s);
  }

  // Ends the title and waits for the notice's letter, written and still
  // (shown tells whether a picture has the panel). One key does it: the
  // title's last loop (about 11 s in) ends on a key pressed at any time
  // before, and leaves it for the notice to read before the letter, which
  // then ends on the next key. So a second key pressed while the test looks
  // would end the letter unseen; a key is offered again only when nothing
  // answered it for a long while.
  template <typename Shown>
  std::optional<Shot> ToTheNotice(const std::string& win, Shown shown) {
    auto offered = Clock::now() - 1h;
    std::optional<Shot> before;
    return LookUntil(
        win, 90s,
        [&](const Shot& s) {
          const bool still = shown(s) && before && s.rgb == before->rgb;
          before = s;
          return still;
        },
        [&] {
          if (Clock::now() - offered < 30s) return;
          Key(win, "space");
          offered = Clock::now();
        });
  }
  std::optional<Shot> ToTheNotice(const std::string& win) { return ToTheNotice(win, PanelShown); }

  std::string dir_;
  VirtualDisplay display_;
  std::unique_ptr<Child> game_;
  Shot last_shot_;
};

// The time bar's fill, counted along its middle row: anything of the bar
// box's inside that is neither the panel nor black.
inline int BarPixels(const Shot& s) {
  int n = 0;
  for (int x = 9; x <= 631; ++x) {
    const std::uint32_t c = s.Logical(x, 14);
    n += c != 0 && !Near(c, kPanel);
  }
  return n;
}

class LevelWindowTest : public WindowTest {
 protected:
  // Ends the title and the notice, and waits until the level is in play.
  bool ToALevel(const std::string& win) {
    if (!ToTheNotice(win)) return false;
    std::this_thread::sleep_for(1500ms);
    Key(win, "Return");
    // The dissolve and the level's reveal.
    std::this_thread::sleep_for(7s);
    return game_->Running();
  }
  // Esc, then a key for the closing screen, until the game is gone.
  std::optional<int> EndWithEsc(const std::string& win) {
    const auto end = Clock::now() + 60s;
    while (game_->Running() && Clock::now() < end) {
      Key(win, "Escape");
      game_->Wait(1500ms);
    }
    return game_->Wait(0s);
  }
};

}  // namespace pipelink::e2e
