// The mouse over a window that shows the picture at place (platform/
// picture.h), as the core takes it: the same for every machine with a
// window of its own, so a click lands on the same screen pixel in each.
#pragma once

#include "platform/backend.h"
#include "platform/picture.h"

namespace pipelink {

// A press may wander kMouseSlop window pixels (platform/gestures.h) and
// still click, whatever the picture's scale; a finger or a pen that the
// system hands on as the mouse, kTouchSlop.

// A button pressed or let go, or the mouse moved with a button held, at
// window pixel (x, y); the point is the screen's under it, inside the
// picture or not (a drag may go on over the letterbox and beyond the
// window, while the mouse is captured).
RawPointer MouseInWindow(RawPointer::What what, GestureRecogniser::Button button, int x, int y,
                         const PixelRect& place, double slop_pixels = kMouseSlop);

// Wheel steps, positive away from the player.
RawPointer WheelInWindow(int steps);

// Whole wheel steps out of a wheel that reports in fractions of a notch
// (a touchpad, a free-spinning wheel): what is left over waits for more.
class WheelSteps {
 public:
  explicit WheelSteps(int per_step) : per_step_(per_step) {}
  int Add(int delta) {
    left_ += delta;
    const int steps = left_ / per_step_;
    left_ -= steps * per_step_;
    return steps;
  }

 private:
  int per_step_;
  int left_ = 0;
};

}  // namespace pipelink
