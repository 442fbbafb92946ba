// The machine in virtual time: a scripted keyboard, a tone log, timed hooks
// for snapshots and dumps. Tests and pipelink-replay run the game on it.
// Drawing takes its modelled time here too (unless drawing is made instant):
// virtual time moves by it, in whole microseconds, and hooks fire inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/schedule.h"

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

class HeadlessPlatform : public Platform, public DrawingClock {
 public:
  struct Tone {
    std::int64_t ms;
    int hz;  // 0 for NoSound
    bool operator==(const Tone&) const = default;
  };
  // One line of a script: a keystroke, or a pointer gesture instead.
  struct ScriptedKey {
    std::int64_t ms;
    Keystroke key;
    std::optional<PointerCommand> pointer;
  };

  explicit HeadlessPlatform(std::uint64_t seed = 1);

  Graphics& Gfx() override { return gfx_; }
  int InitGraph() override;
  std::string GraphErrorMsg(int code) override;
  void CloseGraph() override { graphics_open_ = false; }
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  std::optional<PointerCommand> PeekPointer() override;
  std::optional<PointerCommand> ReadPointer() override;
  void Delay(int ms) override;
  TimeOfDay GetTime() override;
  void Sound(int hz) override;
  void NoSound() override;
  std::uint64_t RandomizeSeed() override;
  void ConsoleLine(std::string_view line) override;
  // Drawing time: virtual time moves on by it.
  void Spend(std::int64_t microseconds) override;

  // Drawing takes no time when on; off (modelled drawing) at the start.
  void SetInstantDrawing(bool on) { gfx_.SetDrawingClock(on ? nullptr : this); }
  bool InstantDrawing() const { return gfx_.GetDrawingClock() == nullptr; }

  // --- Script and hooks ---
  // Keys arrive at their time (in the order added; times must not go back).
  void AddKey(std::int64_t ms, Keystroke k);
  void AddPlainKey(std::int64_t ms, std::uint8_t c) { AddKey(ms, Keystroke::Plain(c)); }
  void AddExtendedKey(std::int64_t ms, std::uint8_t code) { AddKey(ms, Keystroke::Extended(code)); }
  // A gesture arrives at its time, in the same order as the keys.
  void AddPointer(std::int64_t ms, const PointerCommand& c);
  // Runs action when virtual time first reaches ms (at once if it already has,
  // at the next call into the platform).
  void At(std::int64_t ms, std::function<void()> action);
  // Runs action every period ms of virtual time (at period, 2 period, ...),
  // without allocating per call: for drivers that watch a long run.
  void Every(std::int64_t period, std::function<void()> action);
  // Ends the run with RunEnded{Until} when virtual time reaches ms.
  void SetUntil(std::int64_t ms) { until_ = ms; }
  // When true (the default), a keyboard poll that finds nothing waiting and no
  // scripted key left ends the run with RunEnded{ScriptUsedUp}.
  void SetEndWhenScriptUsedUp(bool on) { end_when_used_up_ = on; }
  // Makes InitGraph fail with this code and message.
  void FailGraphics(int code, std::string message);
  void SetStallLimit(std::int64_t polls) { stall_limit_ = polls; }
  void SetEchoConsole(bool on) { echo_console_ = on; }

  // --- What happened ---
  std::int64_t NowMs() const { return now_.time_since_epoch().count() / 1000; }
  std::int64_t NowUs() const { return now_.time_since_epoch().count(); }
  const std::vector<Tone>& Tones() const { return tones_; }
  const std::vector<std::string>& Console() const { return console_; }
  bool GraphicsOpen() const { return graphics_open_; }
  int KeysDropped() const { return dropped_; }  // gestures included
  std::int64_t DelayCalls() const { return delay_calls_; }
  bool ScriptUsedUp() const { return next_key_ >= script_.size() && queue_.Empty() && pointers_.Empty(); }
  KeyQueue& Queue() { return queue_; }
  PointerQueue& Pointers() { return pointers_; }

 private:
  using Time = VirtualClock::time_point;
  static Time AtMs(std::int64_t ms) { return Time(std::chrono::milliseconds(ms)); }
  void AdvanceTo(Time t);
  void FireHooksUpTo(Time t);
  void DeliverDueKeys();
  void CountPoll();
  void AddScripted(ScriptedKey entry);
  void PollPointer();

  Graphics gfx_;
  std::uint64_t seed_;
  int randomize_calls_ = 0;
  Time now_{};
  VirtualWaitSchedule schedule_;
  std::int64_t until_ = -1;
  bool end_when_used_up_ = true;
  bool echo_console_ = false;
  bool graphics_open_ = false;
  int fail_code_ = 0;
  std::string fail_message_;
  std::vector<ScriptedKey> script_;
  std::size_t next_key_ = 0;
  KeyQueue queue_;
  PointerQueue pointers_;
  int dropped_ = 0;
  std::multimap<std::int64_t, std::function<void()>> hooks_;
  std::int64_t tick_period_ = 0, next_tick_ = 0;
  std::function<void()> ticker_;
  std::vector<Tone> tones_;
  std::vector<std::string> console_;
  std::int64_t polls_since_time_moved_ = 0;
  std::int64_t stall_limit_ = 5'000'000;
  std::int64_t delay_calls_ = 0;
};

}  // namespace pipelink
