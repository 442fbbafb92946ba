#pragma once

#include <cstdint>

namespace pipelink {

// Under Wine, what the game's thread draws into the window (whose messages
// another thread takes in) goes to the screen only when the window's surface
// is flushed: whenever a thread of the program goes to wait for messages, and
// at the end of a drawing call that ends more than 50 ms, by the tick count,
// after the first call that drew on the surface since its last flush.
// SurfaceFlushes follows, on the drawing thread, whether all it drew is out,
// so that the game's thread can keep the surface drawn on (an unchanged pixel
// sent again just after a flush, so that the next frame, a quarter of a second
// later, flushes itself) and, when a frame is left in, wake the window's
// thread to flush it. No frame is left in, and in a level left alone the
// game's thread wakes once a sleep, its window's thread hardly at all.
class SurfaceFlushes {
 public:
  static constexpr std::uint32_t kFlushAfterTicks = 50;
  // How long the window's thread is to have waited before the flush that
  // begins its wait counts as done.
  static constexpr std::int64_t kWindowFlushedAfterUs = 1000;

  // The window's thread, as the game's thread reads it.
  struct Window {
    std::uint32_t waits = 0;      // how many times it has gone to wait for messages
    std::int64_t asleep_us = -1;  // on the clock, since when it waits; -1 while it works
  };

  // A drawing call, begun at tick count before and ended at after, at the
  // clock's at (microseconds). A touch draws nothing new.
  void Drew(std::uint32_t before, std::uint32_t after, std::int64_t at, const Window& window,
            bool touch = false) {
    Follow(window);
    switch (surface_) {
      case Surface::kClean:
        surface_ = Surface::kDrawn;
        first_lo_ = before;
        first_hi_ = after;
        if (!touch) all_out_ = false;
        break;
      case Surface::kDrawn:
        if (before - first_hi_ > kFlushAfterTicks) {
          surface_ = Surface::kClean;  // this call flushed it all, itself included
          all_out_ = true;
        } else {
          // It may have flushed, if it ended late enough.
          if (after - first_lo_ > kFlushAfterTicks) surface_ = Surface::kUnknown;
          if (!touch) all_out_ = false;
        }
        break;
      case Surface::kUnknown:
        if (!touch) all_out_ = false;
        break;
    }
    last_drawn_us_ = at;
    drawn_ = true;
  }

  enum class Next {
    kNothing,
    kTouch,  // send one unchanged pixel again (then Drew for it)
    kAsk,    // wake the window's thread (then Asked), and look again once it has waited
    kLook,   // the window's thread was woken: look again once it has waited
  };

  // Before the game's thread sleeps, at the clock's now.
  Next BeforeSleep(std::int64_t now, const Window& window) {
    Follow(window);
    if (window.asleep_us >= 0 && now - window.asleep_us >= kWindowFlushedAfterUs &&
        last_drawn_us_ < window.asleep_us) {
      // The window's thread began to wait after the last drawing: all is out.
      surface_ = Surface::kClean;
      all_out_ = true;
    }
    if (all_out_) return surface_ == Surface::kClean && drawn_ ? Next::kTouch : Next::kNothing;
    if (asked_ && window.waits == asked_waits_) return Next::kLook;
    return Next::kAsk;
  }

  void Asked(const Window& window) {
    asked_ = true;
    asked_waits_ = window.waits;
  }

 private:
  enum class Surface {
    kClean,    // not drawn on since its last flush
    kDrawn,    // drawn on since, first between ticks first_lo_ and first_hi_
    kUnknown,  // drawn on, and maybe flushed since
  };

  // A wait of the window's thread flushes what was drawn before it.
  void Follow(const Window& window) {
    if (window.waits == waits_) return;
    waits_ = window.waits;
    if (surface_ == Surface::kDrawn) surface_ = Surface::kUnknown;
  }

  Surface surface_ = Surface::kUnknown;
  bool all_out_ = true;  // everything drawn (but touches) is on the screen
  bool drawn_ = false;
  std::uint32_t first_lo_ = 0, first_hi_ = 0;
  std::uint32_t waits_ = 0;
  std::int64_t last_drawn_us_ = 0;
  bool asked_ = false;
  std::uint32_t asked_waits_ = 0;
};

}  // namespace pipelink
