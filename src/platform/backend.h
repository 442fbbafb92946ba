// What a backend supplies to the machine core (RealTimeMachine,
// platform/real_time_machine.h): a steady clock, a sleep that input cuts
// short, the input itself, a place to show the picture, a speaker, the wall
// clock and a console. Everything the game's rules need on top of these
// (the wait schedule, drawing time, the 60 Hz pacing, the clock that stands
// still while hidden, the time of day, seeding, tone stamps) is the core's.
//
// The core calls a backend from the game's thread only. A backend ends the
// program by throwing ProgramExit from any of its calls (the window was
// closed, a signal came).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gestures.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/platform.h"

namespace pipelink {

// The backend's steady clock. Its epoch is the backend's own affair; only
// differences count.
using MachineClock = std::chrono::steady_clock;
using MachineTime = MachineClock::time_point;

// The mouse or a finger as the backend saw it, at the point of the screen
// under it (platform/picture.h); the core tells the gestures apart.
struct RawPointer {
  enum class What : std::uint8_t {
    MouseDown,
    MouseMove,
    MouseUp,
    Wheel,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel
  };
  What what = What::MouseMove;
  GestureRecogniser::Button button = GestureRecogniser::Button::Left;  // the mouse's
  std::int64_t finger = 0;                                             // a touch's
  int steps = 0;  // the wheel's, positive away from the player
  double x = 0, y = 0;
  // How far, in screen pixels at the picture's scale now, a press may
  // wander and still click or tap.
  double slop = kMouseSlop;
};

// One thing that happened outside the game, in the order it happened.
struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,      // a keystroke for the game's keyboard buffer (key)
    Pointer,  // the mouse or a finger (pointer)
    Gesture,  // a gesture made already (gesture): a script's drag, two-finger tap (longpress) or pinch step
    Redraw,   // what the backend showed is gone (exposed, resized): show all of it again
    Hidden,   // nobody can see the game: its clock stands still
    Shown,    // seen again: the clock goes on where it stopped
  };
  Kind kind = Kind::Key;
  // When it happened, on the backend's clock; the core never takes a time
  // later than its own reading of Now() after the event was handed over.
  MachineTime at{};
  Keystroke key{};           // Key only
  RawPointer pointer{};      // Pointer only
  PointerCommand gesture{};  // Gesture only
};

// The game's clock, safe to read from any thread (an audio callback): what
// tone stamps are measured on, in milliseconds.
class ToneClock {
 public:
  virtual ~ToneClock() = default;
  virtual double NowMs() const = 0;
};

class MachineBackend {
 public:
  virtual ~MachineBackend() = default;

  // --- Time and input ---
  // The steady clock now. Safe from any thread.
  virtual MachineTime Now() = 0;
  // Sleeps until Now() reaches deadline or until input arrives, whichever
  // comes first; MachineTime::max() sleeps until input. May return early
  // for no reason: the core looks again. A deadline already passed still
  // hands the platform its turn (a page lets the browser run) and returns.
  virtual void SleepUntil(MachineTime deadline) = 0;
  // Appends what arrived since the last call, oldest first. Never blocks.
  virtual void TakeInput(std::vector<InputEvent>& events) = 0;
  // The wall clock now: the time of day and an unchosen seed come from it.
  virtual std::chrono::system_clock::time_point WallClock() = 0;
  // The time of day a moment of the wall clock shows: the local time.
  virtual TimeOfDay TimeOfDayAt(std::chrono::system_clock::time_point wall) { return LocalTimeOfDay(wall); }
  // True for a backend whose clock moves only in its sleep, to the deadline
  // or the next input, exactly (the headless machine). The core then runs
  // every pass at its due time, sleeps drawing off as it is spent and takes
  // input at every look; a wait after a poll is not cut short by a key, and
  // no frames are paced (see docs/ARCHITECTURE.md).
  virtual bool VirtualTime() const { return false; }

  // --- The picture ---
  // 0 when the picture can be shown, otherwise a code GraphicsError explains.
  virtual int StartGraphics() = 0;
  virtual std::string GraphicsError(int code) = 0;
  virtual void StopGraphics() = 0;
  // Brings rect (screen pixels, inside 640x480, never empty) of what is
  // shown up to date with gfx: its entries in gfx.EntryColours(). The rest
  // stays as it was. The core asks for the whole screen after StartGraphics,
  // a Redraw and a Shown.
  virtual void Show(const Graphics& gfx, const PixelRect& rect) = 0;

  // --- The speaker ---
  // Opens the sound device; false, with why, when there is none. clock
  // outlives the device; tones are stamped on it.
  virtual bool OpenAudio(const ToneClock& clock, std::string& why) = 0;
  virtual void CloseAudio() = 0;
  // From stamp at_ms on the tone clock the speaker plays hz (0: silence).
  // Stamps never go back. Only while the device is open.
  virtual void Tone(double at_ms, int hz) = 0;
  // While hidden the speaker holds still, and goes on when shown.
  virtual void PauseAudio(bool paused) = 0;

  // --- The title and the letter ---
  // They play (true) or are over: while they play the backend may offer to
  // skip them, and throw IntroSkipped from any of its calls when asked.
  virtual void IntroShowing(bool /*showing*/) {}

  // --- After the game ---
  // The player's records, to show beside the picture (Platform::ShowRecords).
  virtual void ShowRecords(const std::vector<std::string>& /*lines*/) {}

  // --- The console ---
  virtual void ConsoleLine(std::string_view line) = 0;
};

// A backend that shows, sounds and says nothing: its picture always starts
// and its device always opens. Its clock and input are the deriving class's.
class UnseenBackend : public MachineBackend {
 public:
  int StartGraphics() override { return 0; }
  std::string GraphicsError(int) override { return {}; }
  void StopGraphics() override {}
  void Show(const Graphics&, const PixelRect&) override {}
  bool OpenAudio(const ToneClock&, std::string&) override { return true; }
  void CloseAudio() override {}
  void Tone(double, int) override {}
  void PauseAudio(bool) override {}
  void ConsoleLine(std::string_view) override {}
};

}  // namespace pipelink
