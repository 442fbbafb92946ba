#include "platform/pointer.h"

namespace pipelink {

bool PointerQueue::Push(const PointerCommand& c) {
  if (count_ > 0 && c.kind == PointerCommand::Kind::Drag && !c.begins) {
    PointerCommand& last = ring_[(head_ + count_ - 1) % kCapacity];
    if (last.kind == PointerCommand::Kind::Drag && last.x == c.from_x && last.y == c.from_y) {
      last.x = c.x;
      last.y = c.y;
      return true;
    }
  }
  if (count_ >= kCapacity) return false;
  ring_[(head_ + count_) % kCapacity] = c;
  ++count_;
  return true;
}

std::optional<PointerCommand> PointerQueue::Front() const {
  if (count_ == 0) return std::nullopt;
  return ring_[head_];
}

std::optional<PointerCommand> PointerQueue::Pop() {
  if (count_ == 0) return std::nullopt;
  const PointerCommand c = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return c;
}

}  // namespace pipelink
