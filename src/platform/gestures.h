// Raw mouse and touch into the game's gestures (platform/pointer.h), the
// same for every machine with a pointer. Positions are pixels of the 640x480
// screen, fractions allowed (a window pixel may show part of one) and
// outside it allowed (the letterbox); times are milliseconds on any clock
// that does not go back.
//
// The mouse: a button pressed and let go without moving gives a click of
// that button where it was pressed; moved further than the mouse's slop
// while held, it drags instead. Other buttons pressed meanwhile are ignored.
// One finger: up again soon, without moving, is a tap where it came down;
// moved further than the touch's slop soon after coming down, a drag. Held
// still a moment longer it aims instead: the aim starts where the finger
// came down and slides with it, pixel for pixel, however small the slide,
// and lifting gives a tap at the aim as it was last seen (the lift's own
// last twitch moves nothing). A hold never acts by itself. A second finger
// makes it a pinch: every pinch step the two fingers spread or close is one
// PinchOut or PinchIn. Two fingers put down and lifted again soon without a
// pinch step are a two-finger tap, the game's LongPress, at the first
// finger's aim or where it came down. After a pinch or a two-finger tap
// nothing more comes until every finger is up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/pointer.h"

namespace pipelink {

// How far a held button may wander and still click, and a finger and still
// tap, in the pixels the player sees (a window's, a page's): a backend scales
// them to screen pixels by the picture's scale and hands them with each event.
inline constexpr double kMouseSlop = 4, kTouchSlop = 10;

class GestureRecogniser {
 public:
  struct Settings {
    double mouse_slop = kMouseSlop;  // in screen pixels
    double touch_slop = kTouchSlop;
    double aim_ms = 150;             // held this long without a drag, a finger aims
    double two_finger_tap_ms = 500;  // the second finger up again within this, a two-finger tap
    double pinch_step = kZoomStep;
  };
  enum class Button : std::uint8_t { Left, Middle, Right };

  GestureRecogniser() = default;
  explicit GestureRecogniser(const Settings& s) : settings_(s) {}
  const Settings& GetSettings() const { return settings_; }
  // The slops follow the picture's scale: a machine sets them when it changes.
  void SetSlops(double mouse, double touch);

  void MouseDown(Button b, double x, double y);
  void MouseMove(double x, double y);
  void MouseUp(Button b, double x, double y);
  // Steps of the wheel: positive away from the player, at most
  // kMostWheelSteps either way in one event (a zoom has fewer steps than that
  // from end to end); beyond that they are dropped.
  static constexpr int kMostWheelSteps = 10;
  void Wheel(int steps);

  void TouchDown(std::int64_t id, double x, double y, double ms);
  void TouchMove(std::int64_t id, double x, double y, double ms);
  void TouchUp(std::int64_t id, double x, double y, double ms);
  // The system took every touch (a call, a system gesture): nothing comes of them.
  void TouchCancel();
  // Time passing without an event: a finger held still long enough aims
  // now.
  void Tick(double ms);
  // When Tick next has something to do, if anything waits for it.
  std::optional<double> Due() const;
  // The screen pixel a finger aims at, while one does.
  std::optional<ScreenPixel> Aim() const;

  // Hands each gesture recognised since the last call to each, oldest first.
  template <typename Each>
  void Take(Each each) {
    for (int i = 0; i < emitted_; ++i) each(out_[i]);
    emitted_ = 0;
  }

 private:
  struct Spot {
    double x = 0, y = 0;
  };
  enum class Touch : std::uint8_t { Idle, OneFinger, Pinch, Spent };
  struct Finger {
    std::int64_t id = 0;
    Spot at;
  };

  void Emit(const PointerCommand& c) {
    if (emitted_ < kMostWaiting) out_[emitted_++] = c;
  }
  void Stretch(Spot from, Spot to, bool begins);
  Finger* Tracked(std::int64_t id);
  void Forget(std::int64_t id);
  double Spread() const;

  Settings settings_;
  // More than a machine takes between two looks; beyond it they are dropped.
  static constexpr int kMostWaiting = 32;
  std::array<PointerCommand, kMostWaiting> out_{};
  int emitted_ = 0;

  // The mouse.
  bool held_ = false;
  Button button_ = Button::Left;
  Spot pressed_, last_;
  bool dragging_ = false;

  // Fingers.
  Touch touch_ = Touch::Idle;
  // Every finger on the screen, as many as a hand has; more are not followed.
  static constexpr int kMostFingers = 10;
  std::array<std::int64_t, kMostFingers> down_{};
  int fingers_down_ = 0;
  bool IsDown(std::int64_t id) const;
  Finger fingers_[2];  // the one or two that make the gesture
  Spot started_, reached_;
  double since_ = 0;
  bool finger_drags_ = false;
  bool aiming_ = false;
  Spot aim_, aim_from_;  // the aim, and where the finger was as it began
  double pinch_ref_ = 1;
  // A two-finger tap: whether the two may still make one, where, and since when.
  bool may_tap_two_ = false;
  Spot two_at_;
  double two_since_ = 0;
};

}  // namespace pipelink
