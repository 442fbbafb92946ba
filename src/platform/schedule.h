// The absolute schedule behind Delay: each wait ends where the previous one
// ended plus its length, so the time spent drawing between waits and the
// sleeper's own lateness do not add up over an animation. The clock is
// handed in, so the same rule runs on steady_clock in the window and on
// virtual time in the headless machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace pipelink {

// Virtual time in microseconds; it moves only when the headless machine
// moves it, so it has no now().
struct VirtualClock {
  using rep = std::int64_t;
  using period = std::micro;
  using duration = std::chrono::duration<rep, period>;
  using time_point = std::chrono::time_point<VirtualClock>;
  static constexpr bool is_steady = true;
};

template <typename ClockType>
class BasicWaitSchedule {
 public:
  using Clock = ClockType;
  // A schedule this far behind the clock starts again from now (the game was
  // held up; catching up would rush what follows).
  static constexpr typename Clock::duration kResyncAfter =
      std::chrono::duration_cast<typename Clock::duration>(std::chrono::milliseconds(50));

  // A wait of ms starting at now: the moment it ends.
  typename Clock::time_point BeginWait(typename Clock::time_point now, int ms) {
    Resync(now);
    if (ms > 0) *end_ += std::chrono::milliseconds(ms);
    return *end_;
  }
  // Where the schedule stands at now: the end of the latest wait, or now
  // when the schedule has fallen behind.
  typename Clock::time_point Stamp(typename Clock::time_point now) {
    Resync(now);
    return *end_;
  }
  // A wait that ended at now without the schedule (a wait for a key): the
  // schedule goes on from there.
  void RestartAt(typename Clock::time_point now) { end_ = now; }

 private:
  void Resync(typename Clock::time_point now) {
    if (!end_ || now - *end_ > kResyncAfter) end_ = now;
  }
  std::optional<typename Clock::time_point> end_;
};

using WaitSchedule = BasicWaitSchedule<std::chrono::steady_clock>;
using VirtualWaitSchedule = BasicWaitSchedule<VirtualClock>;

extern template class BasicWaitSchedule<std::chrono::steady_clock>;
extern template class BasicWaitSchedule<VirtualClock>;

}  // namespace pipelink
