// Mouse and touch as the game reads them: a few gestures, each at a pixel of
// the 640x480 screen, waiting in a small queue beside the keyboard's and read
// one a pass like a key. The machine recognises them (platform/gestures.h);
// the game decides what each one does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pipelink {

// The zoom's step: a zoom in makes the cells this much bigger. A pinch takes
// one step for each time the fingers spread this much further, so the board
// keeps up with them.
inline constexpr double kZoomStep = 1.14;

struct PointerCommand {
  enum class Kind : std::uint8_t {
    Click,        // the left button pressed and let go without dragging
    RightClick,   // the right button likewise
    MiddleClick,  // the middle button likewise
    WheelUp,      // one step of the wheel away from the player
    WheelDown,    // one step toward the player
    Drag,         // a button or one finger held and moved: one stretch of it
    Tap,          // a finger down and up again, soon and without moving
    LongPress,    // two fingers tapped together (on a mouse's machine, none): the turn back
    PinchIn,      // two fingers a step closer together
    PinchOut,     // two fingers a step further apart
  };
  Kind kind = Kind::Click;
  // The screen pixel (not for the wheel and pinches); for a drag, where the
  // stretch ends.
  int x = 0, y = 0;
  // A drag only: where the stretch began, and whether it is the first
  // stretch of a new drag.
  int from_x = 0, from_y = 0;
  bool begins = false;

  static PointerCommand At(Kind kind, int x, int y) { return {kind, x, y, 0, 0, false}; }
  static PointerCommand Step(Kind kind) { return {kind, 0, 0, 0, 0, false}; }
  static PointerCommand DragStretch(int from_x, int from_y, int x, int y, bool begins) {
    return {Kind::Drag, x, y, from_x, from_y, begins};
  }
  bool operator==(const PointerCommand&) const = default;
};

// A pixel of the 640x480 screen.
struct ScreenPixel {
  int x = 0, y = 0;
  bool operator==(const ScreenPixel&) const = default;
};

// A click, a tap or a long press: what the title, the letter and the closing
// screen take for a key.
constexpr bool IsPress(PointerCommand::Kind k) {
  using K = PointerCommand::Kind;
  return k == K::Click || k == K::RightClick || k == K::MiddleClick || k == K::Tap || k == K::LongPress;
}

// As many gestures wait as keys do; more are dropped. A drag's stretch that
// continues the stretch waiting last joins it, so a long drag takes one
// place however many motions it was made of.
class PointerQueue {
 public:
  static constexpr int kCapacity = 15;
  bool Push(const PointerCommand& c);  // false when the command was dropped
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  std::optional<PointerCommand> Front() const;
  std::optional<PointerCommand> Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<PointerCommand, kCapacity> ring_{};
  int head_ = 0, count_ = 0;
};

}  // namespace pipelink
