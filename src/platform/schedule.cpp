#include "platform/schedule.h"

namespace pipelink {

void WaitSchedule::Resync(Clock::time_point now) {
  if (!end_ || now - *end_ > kResyncAfter) end_ = now;
}

WaitSchedule::Clock::time_point WaitSchedule::BeginWait(Clock::time_point now, int ms) {
  Resync(now);
  if (ms > 0) *end_ += std::chrono::milliseconds(ms);
  return *end_;
}

WaitSchedule::Clock::time_point WaitSchedule::Stamp(Clock::time_point now) {
  Resync(now);
  return *end_;
}

}  // namespace pipelink
