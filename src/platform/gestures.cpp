#include "platform/gestures.h"

#include <algorithm>
#include <cmath>

namespace pipelink {

namespace {

int Pixel(double v) { return static_cast<int>(std::floor(v)); }
double Squared(double v) { return v * v; }

bool Further(double x0, double y0, double x1, double y1, double slop) {
  return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) > slop * slop;
}

// Fingers closer than this count as this far apart: a pinch begun with two
// fingers on one spot still has a ratio to grow from.
constexpr double kLeastSpread = 1;

}  // namespace

void GestureRecogniser::SetSlops(double mouse, double touch) {
  settings_.mouse_slop = mouse;
  settings_.touch_slop = touch;
}

void GestureRecogniser::Stretch(Spot from, Spot to, bool begins) {
  const int fx = Pixel(from.x), fy = Pixel(from.y), tx = Pixel(to.x), ty = Pixel(to.y);
  if (!begins && fx == tx && fy == ty) return;
  Emit(PointerCommand::DragStretch(fx, fy, tx, ty, begins));
}

void GestureRecogniser::MouseDown(Button b, double x, double y) {
  if (held_) return;
  held_ = true;
  button_ = b;
  pressed_ = last_ = {x, y};
  dragging_ = false;
}

void GestureRecogniser::MouseMove(double x, double y) {
  if (!held_) return;
  const Spot now{x, y};
  if (!dragging_) {
    if (!Further(pressed_.x, pressed_.y, x, y, settings_.mouse_slop)) return;
    dragging_ = true;
    Stretch(pressed_, now, true);
  } else {
    Stretch(last_, now, false);
  }
  last_ = now;
}

void GestureRecogniser::MouseUp(Button b, double x, double y) {
  if (!held_ || b != button_) return;
  MouseMove(x, y);
  held_ = false;
  if (dragging_) return;
  using K = PointerCommand::Kind;
  const K kind = b == Button::Left ? K::Click : b == Button::Right ? K::RightClick : K::MiddleClick;
  Emit(PointerCommand::At(kind, Pixel(pressed_.x), Pixel(pressed_.y)));
}

void GestureRecogniser::Wheel(int steps) {
  steps = std::clamp(steps, -kMostWheelSteps, kMostWheelSteps);
  for (; steps > 0; --steps) Emit(PointerCommand::Step(PointerCommand::Kind::WheelUp));
  for (; steps < 0; ++steps) Emit(PointerCommand::Step(PointerCommand::Kind::WheelDown));
}

GestureRecogniser::Finger* GestureRecogniser::Tracked(std::int64_t id) {
  const int n = touch_ == Touch::OneFinger ? 1 : touch_ == Touch::Pinch ? 2 : 0;
  for (int i = 0; i < n; ++i)
    if (fingers_[i].id == id) return &fingers_[i];
  return nullptr;
}

bool GestureRecogniser::IsDown(std::int64_t id) const {
  for (int i = 0; i < fingers_down_; ++i)
    if (down_[i] == id) return true;
  return false;
}

void GestureRecogniser::Forget(std::int64_t id) {
  for (int i = 0; i < fingers_down_; ++i)
    if (down_[i] == id) {
      down_[i] = down_[--fingers_down_];
      return;
    }
}

double GestureRecogniser::Spread() const {
  return std::max(kLeastSpread, std::sqrt(Squared(fingers_[1].at.x - fingers_[0].at.x) +
                                          Squared(fingers_[1].at.y - fingers_[0].at.y)));
}

void GestureRecogniser::TouchDown(std::int64_t id, double x, double y, double ms) {
  if (IsDown(id) || fingers_down_ == kMostFingers) return;
  Tick(ms);
  down_[fingers_down_++] = id;
  switch (touch_) {
    case Touch::Idle:
      touch_ = Touch::OneFinger;
      fingers_[0] = {id, {x, y}};
      started_ = reached_ = {x, y};
      since_ = ms;
      finger_drags_ = false;
      aiming_ = false;
      return;
    case Touch::OneFinger:
      // What the first finger began is dropped; the two make a pinch, or a
      // two-finger tap where the first one aimed.
      touch_ = Touch::Pinch;
      fingers_[1] = {id, {x, y}};
      pinch_ref_ = Spread();
      may_tap_two_ = !finger_drags_;
      two_at_ = aiming_ ? aim_ : started_;
      two_since_ = ms;
      aiming_ = false;
      return;
    case Touch::Pinch:
    case Touch::Spent:
      return;
  }
}

void GestureRecogniser::TouchMove(std::int64_t id, double x, double y, double ms) {
  Tick(ms);
  Finger* f = Tracked(id);
  if (!f) return;
  f->at = {x, y};
  if (touch_ == Touch::OneFinger) {
    const Spot now{x, y};
    if (aiming_) {
      aim_ = {aim_.x + x - aim_from_.x, aim_.y + y - aim_from_.y};
      aim_from_ = now;
      return;
    }
    if (!finger_drags_) {
      if (!Further(started_.x, started_.y, x, y, settings_.touch_slop)) return;
      finger_drags_ = true;
      Stretch(started_, now, true);
    } else {
      Stretch(reached_, now, false);
    }
    reached_ = now;
    return;
  }
  const double spread = Spread();
  while (spread >= pinch_ref_ * settings_.pinch_step) {
    pinch_ref_ *= settings_.pinch_step;
    may_tap_two_ = false;
    Emit(PointerCommand::Step(PointerCommand::Kind::PinchOut));
  }
  while (spread <= pinch_ref_ / settings_.pinch_step) {
    pinch_ref_ /= settings_.pinch_step;
    may_tap_two_ = false;
    Emit(PointerCommand::Step(PointerCommand::Kind::PinchIn));
  }
}

void GestureRecogniser::TouchUp(std::int64_t id, double x, double y, double ms) {
  if (!IsDown(id)) return;
  Tick(ms);
  // The aim stays where the player last saw it.
  if (!(touch_ == Touch::OneFinger && aiming_)) TouchMove(id, x, y, ms);
  Forget(id);
  using K = PointerCommand::Kind;
  if (touch_ == Touch::OneFinger && fingers_[0].id == id) {
    if (aiming_)
      Emit(PointerCommand::At(K::Tap, Pixel(aim_.x), Pixel(aim_.y)));
    else if (!finger_drags_)
      Emit(PointerCommand::At(K::Tap, Pixel(started_.x), Pixel(started_.y)));
    touch_ = Touch::Idle;
    aiming_ = false;
  } else if (touch_ == Touch::Pinch && (fingers_[0].id == id || fingers_[1].id == id)) {
    if (may_tap_two_ && ms - two_since_ <= settings_.two_finger_tap_ms)
      Emit(PointerCommand::At(K::LongPress, Pixel(two_at_.x), Pixel(two_at_.y)));
    touch_ = Touch::Spent;
  }
  if (fingers_down_ == 0) touch_ = Touch::Idle;
}

void GestureRecogniser::TouchCancel() {
  fingers_down_ = 0;
  touch_ = Touch::Idle;
  aiming_ = false;
}

void GestureRecogniser::Tick(double ms) {
  if (touch_ != Touch::OneFinger || finger_drags_ || aiming_ || ms - since_ < settings_.aim_ms) return;
  aiming_ = true;
  aim_ = started_;
  aim_from_ = fingers_[0].at;
}

std::optional<double> GestureRecogniser::Due() const {
  if (touch_ != Touch::OneFinger || finger_drags_ || aiming_) return std::nullopt;
  return since_ + settings_.aim_ms;
}

std::optional<ScreenPixel> GestureRecogniser::Aim() const {
  if (touch_ != Touch::OneFinger || !aiming_) return std::nullopt;
  return ScreenPixel{Pixel(aim_.x), Pixel(aim_.y)};
}

}  // namespace pipelink
