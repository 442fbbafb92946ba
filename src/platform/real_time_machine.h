// The machine core, the one machine: the game's Platform on top of a
// backend's primitives (platform/backend.h). The window, the page and the
// Windows program run it on a real clock; the headless machine on a clock
// that moves only when it sleeps (MachineBackend::VirtualTime), where every
// pass runs at its due time and the rules below that pace a real screen
// are off.
//
// The game's waits keep an absolute schedule in the game's own time, and
// the machine does not wake for each of them: when it wakes it runs back to
// back every pass that has come due, each seeing the time it was due at,
// then shows the picture if it changed. It wakes at once for input, at the
// moment a wait ends while a tone sounds or drawing is being watched, at the
// next frame slot while the picture keeps changing or the game waits without
// polling for a key (an animation's step), when the game said the picture
// may next change (PictureStillFor), and otherwise every kIdleWake.
// A wait that follows a look at the keyboard that found nothing
// ends when a key arrives: the game was polling for one, and answers it at
// its arrival.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/recording.h"
#include "platform/schedule.h"

namespace pipelink {

// Told every key and gesture as it reaches the game's buffer, and every
// jump of a machine that was held up: what a recording keeps.
class InputLog {
 public:
  virtual ~InputLog() = default;
  virtual void Reached(const RecordedInput& input) = 0;
};

// A recording played back asked for what the game did not do: it was made
// by another game, or the machine went another way.
struct PlaybackDiverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct MachineOptions {
  bool seeded = false;  // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;  // drawing takes no time
  // Recording: the log (which outlives the machine) hears of every input.
  // Keys and gestures then reach the game only as a wait ends or a wait
  // for a key does, so that the recording says where each one came.
  InputLog* log = nullptr;
  // Playing back: these inputs reach the game where the recording says,
  // and the backend's keys and gestures are ignored until they are used up.
  std::vector<RecordedInput> playback{};
  // Playing back, the player's input is also ignored until this many waits
  // have begun: a game picked up again from its recording is handed over
  // where it was left, not at its last key.
  std::int64_t playback_until_wait = 0;
  // How fast a playback runs against the real clock: 1 as it was played,
  // 4 four times as fast, 0 without waiting at all.
  double playback_speed = 1;
  // With a log or a playback, the time of day the game reads is this (in
  // microseconds after midnight; the wall clock's now, unless given) plus
  // the game time since the machine started.
  std::optional<std::int64_t> day_start_us{};
};

// What a measurement of the machine gets to see, on the game's thread.
class MachineProbe {
 public:
  virtual ~MachineProbe() = default;
  // A keystroke went into the keyboard buffer; event is when it arrived.
  virtual void KeyQueued(MachineTime event) = 0;
  // The game read the first code of the oldest keystroke waiting.
  virtual void KeyRead() = 0;
  // The picture as it is now is shown, after a key was read: a frame went
  // out, or the picture looked as what is shown already.
  virtual void KeysAnswered(MachineTime when) = 0;
  // A frame went out.
  virtual void FrameShown(MachineTime) {}
};

// The steady clock less all the time spent hidden, during which it stands
// still. Read from any thread; stopped and started from the game's.
class GameClock : public ToneClock {
 public:
  explicit GameClock(MachineBackend& backend) : backend_(backend) {}
  MachineTime Now() const { return At(backend_.Now()); }
  MachineTime At(MachineTime real) const;
  // The real moment at which the running clock reads t.
  MachineTime RealAt(MachineTime t) const { return t + MachineClock::duration(behind_.load()); }
  bool Stopped() const { return frozen_.load() != kRunning; }
  void Stop(MachineTime real);
  void Start(MachineTime real);
  // The clock jumps ahead by d: time a playback skips.
  void Advance(MachineClock::duration d);
  double NowMs() const override;

 private:
  static constexpr MachineClock::rep kRunning = std::numeric_limits<MachineClock::rep>::min();
  std::atomic<MachineClock::rep> frozen_{kRunning};
  std::atomic<MachineClock::rep> behind_{0};
  MachineBackend& backend_;
};

class RealTimeMachine : public Platform, private DrawingClock {
 public:
  using Duration = MachineClock::duration;
  // Animations show at most this many frames a second; a key's answer goes
  // out at once.
  static constexpr Duration kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
  // With nothing changing, the machine still looks this often: nothing the
  // game draws is on screen later than this.
  static constexpr Duration kIdleWake = std::chrono::milliseconds(100);
  // Passes this far behind the clock, counted from when the machine meant
  // to wake for them, were held up (the machine stalled): the game goes on
  // from now instead of running them all.
  static constexpr Duration kHeldUp = std::chrono::milliseconds(250);
  // When sound goes off, the device closes this long after the last tone it
  // was given ends, so that the tone is heard to its end first.
  static constexpr Duration kAudioTail = std::chrono::milliseconds(150);
  // With sound on, it closes this long after the last tone ends, and opens
  // again for the next: tones that follow each other closely (a player
  // turning links) keep it open.
  static constexpr Duration kAudioRest = std::chrono::seconds(1);

  // A probe, when given, must outlive the machine.
  explicit RealTimeMachine(std::unique_ptr<MachineBackend> backend, const MachineOptions& options = {},
                           MachineProbe* probe = nullptr);
  ~RealTimeMachine() override;
  RealTimeMachine(const RealTimeMachine&) = delete;
  RealTimeMachine& operator=(const RealTimeMachine&) = delete;

  Graphics& Gfx() override { return gfx_; }
  int InitGraph() override;
  std::string GraphErrorMsg(int code) override;
  void CloseGraph() override;
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  std::optional<PointerCommand> PeekPointer() override;
  std::optional<PointerCommand> ReadPointer() override;
  std::optional<ScreenPixel> PointerAim() override { return gestures_.Aim(); }
  void Delay(int ms) override;
  TimeOfDay GetTime() override;
  void PictureStillFor(int ms) override;
  void Sound(int hz) override;
  void NoSound() override;
  void SoundSwitched(bool on) override;
  void IntroShowing(bool showing) override { backend_->IntroShowing(showing); }
  void ShowRecords(const std::vector<std::string>& lines) override { backend_->ShowRecords(lines); }
  std::uint64_t RandomizeSeed() override;
  void ConsoleLine(std::string_view line) override;

  // Drawing takes no time when on.
  void SetInstantDrawing(bool on) { gfx_.SetDrawingClock(on ? nullptr : this); }
  bool InstantDrawing() const { return gfx_.GetDrawingClock() == nullptr; }
  // Called as each of the game's waits begins, with the number begun before
  // it: where a recording's end is taken, and where a playback checks it.
  void OnWait(std::function<void(std::int64_t waits)> hook) { on_wait_ = std::move(hook); }
  std::int64_t DayStartUs() const { return day_start_us_; }
  // A recording is being played back and has not come to its end.
  bool PlayingBack() const { return playing_; }
  void SetPlaybackSpeed(double speed) { speed_ = speed; }
  // Called before every sleep, where the page may look at the game: once
  // for all the passes that came due since the last one.
  void OnSleep(std::function<void()> hook) { on_sleep_ = std::move(hook); }
  // All the waits asked for so far, in ms: against the real clock, the pace
  // of the machine.
  double WaitedMs() const { return waited_ms_; }

  // What the machine did, for measurements.
  struct Counts {
    std::int64_t sleeps = 0;   // calls of the backend's SleepUntil
    std::int64_t frames = 0;   // calls of the backend's Show
    std::int64_t waits = 0;    // the game's waits (Delay)
    std::int64_t dropped = 0;  // keys and gestures a full queue dropped
  };
  const Counts& Tally() const { return counts_; }
  // The game's time now: the due time of the pass being run.
  MachineTime PassTime() const { return t_; }
  // When that was on the backend's clock: a pass may run well after it.
  MachineTime PassTimeReal() const { return clock_.RealAt(t_); }

 protected:
  // For the headless machine and its tests: the queues as they stand, whether
  // anything that arrived still waits for the game (a finger held toward its
  // aim included), and the stamp of the last tone.
  KeyQueue& Keys() { return keys_; }
  PointerQueue& Pointers() { return pointers_; }
  bool InputWaiting() const {
    return !pending_.empty() || !keys_.Empty() || !pointers_.Empty() || gestures_.Due().has_value();
  }
  MachineTime LastToneStamp() const { return last_tone_; }

 private:
  struct Pending {
    MachineTime at;  // on the game's clock
    Keystroke key;
    MachineTime real;                       // on the backend's
    std::optional<PointerCommand> pointer;  // a gesture instead of a key
  };
  enum class Until { Due, Drawn };
  // First in, first out, in storage that is kept: once it has grown to the
  // most that ever waited, taking input allocates nothing.
  class Arrivals {
   public:
    bool empty() const { return head_ == items_.size(); }
    const Pending& front() const { return items_[head_]; }
    const Pending& back() const { return items_.back(); }
    void push_back(const Pending& p) {
      if (empty()) {
        items_.clear();
        head_ = 0;
      }
      items_.push_back(p);
    }
    void pop_front() { ++head_; }

   private:
    std::vector<Pending> items_;
    std::size_t head_ = 0;
  };

  void Spend(std::int64_t microseconds) override;
  MachineTime GameNow();
  void TakeInput();
  void Arrived(MachineTime at, const Keystroke& key, std::optional<PointerCommand> pointer);
  void Recognise(const RawPointer& p, MachineTime at);
  void TakeInputSoon(MachineTime real);
  void DeliverDueKeys(RecordedInput::Reached how = RecordedInput::Reached::AtWaitEnd);
  std::int64_t UsOf(MachineTime t) const;
  MachineTime AtUs(std::int64_t us) const { return origin_ + std::chrono::microseconds(us); }
  void PlayBackWait(MachineTime due, bool key_ends_it);
  void PlayBackKeyWait();
  void DeliverRecorded(RecordedInput::Reached first);
  void SleepUntilGame(MachineTime target);
  std::uint8_t PopKey();
  void WaitUntil(MachineTime due, Until why, bool key_ends_it);
  MachineTime NextWake(MachineTime due, Until why, bool key_ends_it, MachineTime now);
  MachineTime AimWake(MachineTime wake, MachineTime now) const;
  void Sleep(MachineTime wake);
  PixelRect Changes() const;
  void MaybePresent();
  void Present(const PixelRect& rect);
  std::vector<PixelRect> ChangedBands(const PixelRect& rect) const;
  void Shown();
  bool FramePending() const;
  void KeysShown(MachineTime when);
  bool OpenDevice();
  void RestAfterTone();
  void CloseAudioIfDue(MachineTime now);
  double StampMs();

  std::unique_ptr<MachineBackend> backend_;
  MachineOptions options_;
  MachineProbe* probe_;
  Graphics gfx_;
  GameClock clock_;
  int randomize_calls_ = 0;

  // The game's time: the due time of the pass being run, moved on by
  // drawing; never ahead of the clock but by drawing still being slept off.
  MachineTime t_{};
  WaitSchedule schedule_;

  std::vector<InputEvent> events_;  // the backend's, being taken in
  Arrivals pending_;                // keys and gestures that arrived after the pass time
  KeyQueue keys_;
  GestureRecogniser gestures_;
  PointerQueue pointers_;
  bool mid_extended_ = false;
  bool polled_empty_ = false;  // the keyboard was found empty since the last wait
  MachineTime last_take_{};

  bool graphics_up_ = false;
  bool hidden_ = false;
  bool whole_due_ = false;
  std::uint64_t shown_generation_ = 0;
  std::array<std::uint32_t, 16> shown_colours_{};
  // The screen's entries as shown.
  std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(Graphics::kWidth * Graphics::kHeight);
  bool key_unanswered_ = false;
  MachineTime last_look_{};     // real: the last frame sent, or found not needed
  MachineTime last_wake_{};     // real
  MachineTime planned_wake_{};  // game time: what the last sleep was for
  std::chrono::system_clock::time_point wall_at_wake_{};
  std::optional<std::chrono::system_clock::time_point> local_second_;  // of local_
  TimeOfDay local_;
  std::uint64_t generation_at_wait_ = 0;
  bool picture_moving_ = false;             // the pass just run changed the picture
  std::optional<Duration> still_for_;       // promised for the next wait
  std::optional<MachineTime> still_until_;  // game time, during the wait it was promised for
  bool read_since_wait_ = false;            // a key or gesture was read since the last wait
  bool reading_input_ = false;              // ... before the wait going on now

  const bool virtual_;  // the backend's clock moves only in its sleep

  bool audio_open_ = false;
  bool audio_complained_ = false;
  bool device_found_ = false;  // sound is on, and the device opened when it went on
  bool tone_on_ = false;
  std::optional<MachineTime> audio_close_at_;  // game time
  MachineTime last_tone_{};                    // game time

  std::function<void()> on_sleep_;
  std::function<void(std::int64_t)> on_wait_;
  double waited_ms_ = 0;

  MachineTime origin_{};  // the game's time when the machine started
  bool fixed_day_ = false;
  std::int64_t day_start_us_ = 0;
  InputLog* log_ = nullptr;
  std::vector<RecordedInput> playback_;
  std::size_t played_ = 0;
  bool PlayedAll() const { return played_ >= playback_.size(); }
  bool playing_ = false;
  std::int64_t play_until_wait_ = 0;
  double speed_ = 1;
  Counts counts_;
};

}  // namespace pipelink
