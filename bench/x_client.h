#pragma once

// The X server's side of a window, for the measuring tools that time a
// program from outside: its damage as reported, keys typed through XTest,
// and the distribution of what was timed.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pipelink::x_client {

using Clock = std::chrono::steady_clock;

// A window as the X server reports it changing, to a client of its own: each
// damage report timed as this client takes it in. What it sees is what a
// compositor or a screen would be told, from outside the game.
class DamageWatch {
 public:
  DamageWatch() : dpy_(XOpenDisplay(nullptr)) {}
  ~DamageWatch() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(dpy_);
  }
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;

  // The window titled title, or the window w.
  bool Start(const char* title) { return dpy_ && Start(Find(DefaultRootWindow(dpy_), title)); }
  bool Start(Window w) {
    int error_base = 0;
    if (!dpy_ || w == None || !XDamageQueryExtension(dpy_, &event_base_, &error_base)) return false;
    XDamageCreate(dpy_, w, XDamageReportRawRectangles);
    XSync(dpy_, False);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  pid_t Thread() const { return tid_.load(); }
  // The first report after t of an area at least min_side pixels each way.
  std::optional<Clock::time_point> FirstAfter(Clock::time_point t, int min_side = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::upper_bound(reports_.begin(), reports_.end(), t,
                               [](Clock::time_point a, const Report& r) { return a < r.at; });
    while (it != reports_.end() && (it->w < min_side || it->h < min_side)) ++it;
    if (it == reports_.end()) return std::nullopt;
    return it->at;
  }

 private:
  struct Report {
    Clock::time_point at;
    int w, h;
  };

  void Run() {
    tid_ = static_cast<pid_t>(gettid());
    while (!stop_) {
      while (XPending(dpy_)) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type != event_base_ + XDamageNotify) continue;
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({Clock::now(), d.area.width, d.area.height});
      }
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 50);
    }
  }
  Window Find(Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(dpy_, w, &name) && name) {
      const bool found = std::string(name) == title;
      XFree(name);
      if (found) return w;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) return None;
    Window found = None;
    for (unsigned i = 0; i < n && found == None; ++i) found = Find(children[i], title);
    if (children) XFree(children);
    return found;
  }

  Display* dpy_;
  int event_base_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<pid_t> tid_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Report> reports_;
};

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(p * v.size())) - 1);
  return v[i];
}

inline void PrintDistribution(const char* what, const std::vector<double>& v) {
  std::printf("  %-34s n=%zu  median %.2f ms  95%% %.2f ms  99%% %.2f ms  max %.2f ms\n", what, v.size(),
              Percentile(v, 0.5), Percentile(v, 0.95), Percentile(v, 0.99), Percentile(v, 1.0));
}

// Types through XTest on a connection of its own, with the pointer over the
// window so that the keys go to it.
class Typist {
 public:
  Typist() : dpy_(XOpenDisplay(nullptr)) {}
  ~Typist() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;
  bool Ok() const { return dpy_ != nullptr; }
  void PointAtTheMiddle() {
    const int screen = DefaultScreen(dpy_);
    XTestFakeMotionEvent(dpy_, screen, DisplayWidth(dpy_, screen) / 2, DisplayHeight(dpy_, screen) / 2, 0);
    XSync(dpy_, False);
  }
  Clock::time_point Tap(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XFlush(dpy_);
    const auto sent = Clock::now();
    XTestFakeKeyEvent(dpy_, code, False, 0);
    XSync(dpy_, False);
    return sent;
  }

 private:
  Display* dpy_;
};

}  // namespace pipelink::x_client
