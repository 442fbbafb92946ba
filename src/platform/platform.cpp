#include "platform/platform.h"

#include <ctime>

namespace pipelink {

bool KeyQueue::Push(Keystroke k) {
  if (count_ >= kCapacity) return false;
  ring_[(head_ + count_) % kCapacity] = k;
  ++count_;
  return true;
}

std::uint8_t KeyQueue::Pop() {
  if (pending_second_) {
    pending_second_ = false;
    return second_;
  }
  if (count_ == 0) return 0;
  Keystroke k = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  if (k.extended) {
    pending_second_ = true;
    second_ = k.second;
    return 0;
  }
  return k.first;
}

void KeyQueue::Clear() {
  head_ = count_ = 0;
  pending_second_ = false;
}

TimeOfDay LocalTimeOfDay(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms / 10)};
}

}  // namespace pipelink
