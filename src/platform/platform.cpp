#include "platform/platform.h"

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

}  // namespace pipelink
