// The absolute schedule behind Delay: each wait ends where the previous one
// ended plus its length, so the time spent drawing between waits and the
// sleeper's own lateness do not add up over an animation. The moments are
// handed in: the machine core gives the game's time, on a real clock or in
// virtual time.
#pragma once

#include <chrono>
#include <optional>

namespace pipelink {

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

extern template class BasicWaitSchedule<std::chrono::steady_clock>;

}  // namespace pipelink
