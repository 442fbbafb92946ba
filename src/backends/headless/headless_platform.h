// The headless machine: the machine core (platform/real_time_machine.h) on a
// backend in virtual time, whose clock moves only when the core sleeps and
// whose input is a script of keys and pointer events at set moments. Around
// the core it adds what its drivers need: timed hooks for snapshots and
// dumps (fired inside the waits and the drawing that cross them), an end
// time, the end of a script used up, stall detection, a tone log, a failing
// graphics start and the console's lines. Tests and pipelink-replay run the
// game on it. Drawing takes its modelled time here too (unless drawing is
// made instant): virtual time moves by it, in whole microseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/real_time_machine.h"

namespace pipelink {

// The headless run stops here: --until was reached, or the game waited for a
// key when the script had none left.
struct RunEnded {
  enum class Why { Until, ScriptUsedUp } why;
  std::int64_t ms;
};

// A polling loop that never lets time move: a missing pace.
struct StallError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The backend: virtual time, the script, the hooks. Virtual time starts at
// 0 and the day at noon.
class VirtualTimeBackend : public MachineBackend {
 public:
  MachineTime Now() override { return now_; }
  // Moves the clock to the deadline or the next scripted input, whichever
  // comes first, firing the hooks on the way. A sleep for input alone (the
  // game waiting for a key) with no key left in the script ends the run.
  void SleepUntil(MachineTime deadline) override;
  // Fires the hooks due by now, then hands over what the script holds up to now.
  void TakeInput(std::vector<InputEvent>& events) override;
  std::chrono::system_clock::time_point WallClock() override;
  TimeOfDay TimeOfDayAt(std::chrono::system_clock::time_point wall) override;
  bool VirtualTime() const override { return true; }
  int StartGraphics() override;
  std::string GraphicsError(int code) override;
  void StopGraphics() override { graphics_open_ = false; }
  void Show(const Graphics&, const PixelRect&) override {}
  // The device is the tone log, kept beside the core (HeadlessPlatform).
  bool OpenAudio(const ToneClock&, std::string&) override { return true; }
  void CloseAudio() override {}
  void Tone(double, int) override {}
  void PauseAudio(bool) override {}
  void ConsoleLine(std::string_view line) override;

  static MachineTime AtMs(std::int64_t ms) { return MachineTime(std::chrono::milliseconds(ms)); }
  std::int64_t NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(now_.time_since_epoch()).count();
  }
  std::int64_t NowMs() const { return NowUs() / 1000; }

  // Input arrives at its time, in the order added: a moment before the one
  // added last is taken as that one.
  void Add(InputEvent e);
  bool KeyLeft() const;  // a scripted key not yet handed over
  bool AllHandedOver() const { return next_ >= script_.size(); }

  void At(std::int64_t ms, std::function<void()> action) { hooks_.emplace(ms, std::move(action)); }
  void Every(std::int64_t period, std::function<void()> action);
  void FireHooksUpTo(MachineTime t);
  // While held, hooks wait (the graphics start is no moment the game looks).
  void HoldHooks(bool held) { hooks_held_ = held; }
  void SetUntil(std::int64_t ms) { until_ = ms; }

  void FailGraphics(int code, std::string message);
  bool GraphicsOpen() const { return graphics_open_; }
  void SetEchoConsole(bool on) { echo_console_ = on; }
  const std::vector<std::string>& Console() const { return console_; }

 private:
  MachineTime now_{};
  std::vector<InputEvent> script_;
  std::size_t next_ = 0;
  std::size_t keys_added_ = 0, keys_handed_ = 0;
  std::multimap<std::int64_t, std::function<void()>> hooks_;
  std::int64_t tick_period_ = 0, next_tick_ = 0;
  std::function<void()> ticker_;
  bool hooks_held_ = false;
  std::int64_t until_ = -1;
  bool graphics_open_ = false;
  int fail_code_ = 0;
  std::string fail_message_;
  bool echo_console_ = false;
  std::vector<std::string> console_;
};

class HeadlessPlatform : public RealTimeMachine {
 public:
  struct Tone {
    std::int64_t ms;
    int hz;  // 0 for NoSound
    bool operator==(const Tone&) const = default;
  };
  // One line of a script: a keystroke, a gesture, or a raw pointer event.
  struct ScriptedKey {
    std::int64_t ms;
    Keystroke key;
    std::optional<PointerCommand> pointer;
    std::optional<RawPointer> raw = std::nullopt;
  };

  explicit HeadlessPlatform(std::uint64_t seed = 1);

  int InitGraph() override;
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  std::optional<PointerCommand> PeekPointer() override;
  std::optional<PointerCommand> ReadPointer() override;
  void Delay(int ms) override;
  TimeOfDay GetTime() override;
  void Sound(int hz) override;
  void NoSound() override;
  // Kept for the tests; nothing is shown.
  void ShowRecords(const std::vector<std::string>& lines) override { records_shown_.push_back(lines); }

  // --- Script and hooks ---
  // Keys arrive at their time (in the order added; times must not go back).
  void AddKey(std::int64_t ms, Keystroke k);
  void AddPlainKey(std::int64_t ms, std::uint8_t c) { AddKey(ms, Keystroke::Plain(c)); }
  void AddExtendedKey(std::int64_t ms, std::uint8_t code) { AddKey(ms, Keystroke::Extended(code)); }
  // The mouse or a finger as a backend hands it to the core, at a point of
  // the screen, in the same order as the keys; the core's recogniser makes
  // the gestures. The slop is the player's (kMouseSlop, kTouchSlop) unless set.
  void AddRawPointer(std::int64_t ms, const RawPointer& p);
  // A gesture at its time: a click or a tap goes in as the press and the
  // release it is made of, a wheel step as the wheel's, a drag as the press,
  // the move and the release; a two-finger tap, a pinch step, and a drag no
  // player could make (within the slop, or a later stretch alone) go in made.
  void AddPointer(std::int64_t ms, const PointerCommand& c);
  void Add(const ScriptedKey& line);
  // Runs action when virtual time first reaches ms (at once if it already has,
  // at the next look the game takes).
  void At(std::int64_t ms, std::function<void()> action) { backend_.At(ms, std::move(action)); }
  // Runs action every period ms of virtual time (at period, 2 period, ...),
  // without allocating per call: for drivers that watch a long run.
  void Every(std::int64_t period, std::function<void()> action) { backend_.Every(period, std::move(action)); }
  // Ends the run with RunEnded{Until} when virtual time reaches ms.
  void SetUntil(std::int64_t ms) { backend_.SetUntil(ms); }
  // When true (the default), a keyboard or pointer poll that finds nothing
  // waiting and nothing left in the script ends the run with
  // RunEnded{ScriptUsedUp}.
  void SetEndWhenScriptUsedUp(bool on) { end_when_used_up_ = on; }
  // Makes InitGraph fail with this code and message.
  void FailGraphics(int code, std::string message) { backend_.FailGraphics(code, std::move(message)); }
  void SetStallLimit(std::int64_t polls) { stall_limit_ = polls; }
  void SetEchoConsole(bool on) { backend_.SetEchoConsole(on); }

  // --- What happened ---
  std::int64_t NowMs() const { return backend_.NowMs(); }
  std::int64_t NowUs() const { return backend_.NowUs(); }
  const std::vector<Tone>& Tones() const { return tones_; }
  const std::vector<std::string>& Console() const { return backend_.Console(); }
  // The records panel's lines the game handed over, each time.
  const std::vector<std::vector<std::string>>& RecordsShown() const { return records_shown_; }
  bool GraphicsOpen() const { return backend_.GraphicsOpen(); }
  std::int64_t KeysDropped() const { return Tally().dropped; }  // gestures included
  std::int64_t DelayCalls() const { return Tally().waits; }
  bool ScriptUsedUp() const { return backend_.AllHandedOver() && !InputWaiting(); }
  using RealTimeMachine::Keys;
  using RealTimeMachine::Pointers;
  KeyQueue& Queue() { return Keys(); }

 private:
  HeadlessPlatform(VirtualTimeBackend* backend, std::uint64_t seed);  // owns it
  void CountPoll();
  void EndIfUsedUp();
  void LogTone(int hz);

  VirtualTimeBackend& backend_;
  bool end_when_used_up_ = true;
  std::int64_t polls_since_time_moved_ = 0;
  std::int64_t stall_limit_ = 5'000'000;
  std::int64_t time_seen_us_ = 0;
  std::int64_t next_finger_ = std::int64_t{1} << 40;  // the fingers of taps, apart from a script's own
  std::vector<Tone> tones_;
  std::vector<std::vector<std::string>> records_shown_;
};

}  // namespace pipelink
