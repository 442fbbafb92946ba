#include "platform/window_pointer.h"

namespace pipelink {

RawPointer MouseInWindow(RawPointer::What what, GestureRecogniser::Button button, int x, int y,
                         const PixelRect& place, double slop_pixels) {
  RawPointer p;
  p.what = what;
  p.button = button;
  const ScreenPoint at = ScreenPointOf(x, y, place);
  p.x = at.x;
  p.y = at.y;
  if (!place.Empty()) p.slop = slop_pixels * Graphics::kWidth / place.w;
  return p;
}

RawPointer WheelInWindow(int steps) {
  RawPointer p;
  p.what = RawPointer::What::Wheel;
  p.steps = steps;
  return p;
}

}  // namespace pipelink
