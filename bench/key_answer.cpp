// How soon a window answers a key, seen from outside in its X server:
//
//   build/key_answer WINDOW [KEYS]
//
// types KEYS (120 unless given) arrow keys, Right and Left in turn, through
// XTest into the X window WINDOW (its id, as xdotool gives it) at random
// moments 150-450 ms apart, and times each from its press to the window's
// first X Damage at least 16 pixels each way (a cell; the time bar's moves are
// narrower). For a program this process cannot build in, such as the Windows
// program under Wine (bench/wine_timing.sh).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: key_answer WINDOW [KEYS]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "key_answer: no X display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "key_answer: the X server has no Damage\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int keys = argc > 2 ? std::atoi(argv[2]) : 120;
  XDamageCreate(display, window, XDamageReportRawRectangles);
  XSync(display, False);
  const KeyCode right = XKeysymToKeycode(display, XK_Right), left = XKeysymToKeycode(display, XK_Left);

  std::mt19937 random(1);
  std::vector<double> answers;
  int unanswered = 0;
  constexpr double kGiveUpMs = 300;
  for (int i = 0; i < keys; ++i) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 450)(random)));
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
    }
    const KeyCode key = i % 2 == 0 ? right : left;
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XFlush(display);
    bool answered = false;
    while (!answered && MsSince(pressed) < kGiveUpMs) {
      if (!XPending(display)) {
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(kGiveUpMs - MsSince(pressed)) + 1);
        continue;
      }
      XEvent e;
      XNextEvent(display, &e);
      if (e.type != damage_event + XDamageNotify) continue;
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
      if (d.area.width < 16 || d.area.height < 16) continue;
      answers.push_back(MsSince(pressed));
      answered = true;
    }
    if (!answered) ++unanswered;
  }
  std::sort(answers.begin(), answers.end());
  auto at = [&](double f) {
    if (answers.empty()) return -1.0;
    return answers[std::min(answers.size() - 1,
                            static_cast<std::size_t>(f * static_cast<double>(answers.size())))];
  };
  std::printf("%zu keys answered (%d not within %.0f ms): median %.2f ms, p90 %.2f, p95 %.2f, max %.2f\n",
              answers.size(), unanswered, kGiveUpMs, at(0.5), at(0.9), at(0.95),
              answers.empty() ? -1.0 : answers.back());
  XCloseDisplay(display);
  return unanswered == 0 ? 0 : 1;
}
