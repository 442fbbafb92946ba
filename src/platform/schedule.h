// The absolute schedule behind Delay: each wait ends where the previous one
// ended plus its length, so the time spent drawing between waits and the
// sleeper's own lateness do not add up over an animation.
#pragma once

#include <chrono>
#include <optional>

namespace pipelink {

class WaitSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  // A schedule this far behind the clock starts again from now (the game was
  // held up; catching up would rush what follows).
  static constexpr Clock::duration kResyncAfter = std::chrono::milliseconds(50);

  // A wait of ms starting at now: the moment it ends.
  Clock::time_point BeginWait(Clock::time_point now, int ms);
  // Where the schedule stands at now: the end of the latest wait, or now
  // when the schedule has fallen behind.
  Clock::time_point Stamp(Clock::time_point now);

 private:
  void Resync(Clock::time_point now);
  std::optional<Clock::time_point> end_;
};

}  // namespace pipelink
