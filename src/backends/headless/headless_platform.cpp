/*
 * Plays a script of input against the machine core on a clock that is advanced by sleeps and fired
 * hooks rather than by real waiting. Script lines become InputEvents in one time-ordered list; the
 * backend hands them over as the clock passes them, and the core turns them into what the game
 * reads. The game's polls go through CountPoll, which lets due hooks run and counts the polls made
 * at one moment. A run ends by exception: RunEnded from a sleep or an empty poll, StallError from
 * too many polls without progress.
 */
#include "backends/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace pipelink {

// --- The backend ---

void VirtualTimeBackend::Add(InputEvent e) {
  // Keeps script_ sorted by time, which the single cursor next_ relies on: an event for 50 ms
  // added after one for 80 ms is stored at 80.
  if (!script_.empty() && e.at < script_.back().at) e.at = script_.back().at;
  if (e.kind == InputEvent::Kind::Key) ++keys_added_;
  script_.push_back(e);
}

bool VirtualTimeBackend::KeyLeft() const { return keys_handed_ < keys_added_; }

void VirtualTimeBackend::Every(std::int64_t period, std::function<void()> action) {
  // A period below 1 would divide by zero here or keep FireHooksUpTo looping. The first tick falls
  // strictly after now: with period 100, both 200 ms and 250 ms give 300.
  tick_period_ = period > 0 ? period : 1;
  next_tick_ = (NowMs() / tick_period_ + 1) * tick_period_;
  ticker_ = std::move(action);
}

void VirtualTimeBackend::FireHooksUpTo(MachineTime t) {
  if (hooks_held_) return;
  for (;;) {
    const bool hook_due = !hooks_.empty() && AtMs(hooks_.begin()->first) <= t;
    const bool tick_due = ticker_ && AtMs(next_tick_) <= t;
    if (!hook_due && !tick_due) return;
    // When a tick and a hook share a millisecond, the tick goes first.
    if (tick_due && (!hook_due || next_tick_ <= hooks_.begin()->first)) {
      // A moment already past runs at the present time; the clock does not go back.
      now_ = std::max(now_, AtMs(next_tick_));
      // Moved on before the call, so that a ticker that gets back into this function does not meet
      // the same tick again.
      next_tick_ += tick_period_;
      ticker_();
      continue;
    }
    // Taken out of the map before it runs, so the action may add hooks or come back here without
    // being fired twice; the node keeps it alive meanwhile.
    auto node = hooks_.extract(hooks_.begin());
    now_ = std::max(now_, AtMs(node.key()));
    node.mapped()();
  }
}

void VirtualTimeBackend::SleepUntil(MachineTime deadline) {
  // Pointer events still in the script do not count here: KeyLeft looks at keys alone.
  if (deadline == MachineTime::max() && !KeyLeft()) throw RunEnded{RunEnded::Why::ScriptUsedUp, NowMs()};
  MachineTime wake = deadline;
  if (next_ < script_.size()) wake = std::min(wake, script_[next_].at);
  // The end wins a tie. With until_ at 1000, a wake at 1000 or 1500 fires the hooks up to and
  // including 1000, then ends the run; a negative until_ means no end.
  if (until_ >= 0 && wake >= AtMs(until_)) {
    FireHooksUpTo(AtMs(until_));
    now_ = std::max(now_, AtMs(until_));
    throw RunEnded{RunEnded::Why::Until, NowMs()};
  }
  FireHooksUpTo(wake);
  now_ = std::max(now_, wake);
}

// Hooks go first, so input that a hook adds for a moment already reached is handed over in this
// same call.
void VirtualTimeBackend::TakeInput(std::vector<InputEvent>& events) {
  FireHooksUpTo(now_);
  while (next_ < script_.size() && script_[next_].at <= now_) {
    if (script_[next_].kind == InputEvent::Kind::Key) ++keys_handed_;
    events.push_back(script_[next_++]);
  }
}

// Noon, and the virtual time since the start.
std::chrono::system_clock::time_point VirtualTimeBackend::WallClock() {
  return std::chrono::system_clock::time_point(std::chrono::hours(12)) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(now_.time_since_epoch());
}

// The virtual day has no time zone.
TimeOfDay VirtualTimeBackend::TimeOfDayAt(std::chrono::system_clock::time_point wall) {
  const std::int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
  // 1,500 ms into the run the wall clock is 43,201,500 ms, which gives 12:00:01 and 50 hundredths.
  const std::int64_t s = ms / 1000;
  return {static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
          static_cast<int>(ms % 1000 / 10)};
}

int VirtualTimeBackend::StartGraphics() {
  if (fail_code_ != 0) return fail_code_;
  graphics_open_ = true;
  return 0;
}

std::string VirtualTimeBackend::GraphicsError(int code) {
  if (code == fail_code_ && !fail_message_.empty()) return fail_message_;
  return "Graphics hardware not detected";
}

void VirtualTimeBackend::FailGraphics(int code, std::string message) {
  fail_code_ = code;
  fail_message_ = std::move(message);
}

void VirtualTimeBackend::ConsoleLine(std::string_view line) {
  console_.emplace_back(line);
  // A string_view need not end in a null, hence the explicit length.
  if (echo_console_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// --- The machine ---

HeadlessPlatform::HeadlessPlatform(std::uint64_t seed) : HeadlessPlatform(new VirtualTimeBackend, seed) {}

// The base takes ownership of the backend before backend_ is bound to the same object, so backend_
// must not be used once the base has let go of it.
HeadlessPlatform::HeadlessPlatform(VirtualTimeBackend* backend, std::uint64_t seed)
    : RealTimeMachine(std::unique_ptr<MachineBackend>(backend), MachineOptions{.seeded = true, .seed = seed}),
      backend_(*backend) {}

void HeadlessPlatform::AddKey(std::int64_t ms, Keystroke k) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.at = VirtualTimeBackend::AtMs(ms);
  e.key = k;
  backend_.Add(e);
}

void HeadlessPlatform::AddRawPointer(std::int64_t ms, const RawPointer& p) {
  InputEvent e;
  e.kind = InputEvent::Kind::Pointer;
  e.at = VirtualTimeBackend::AtMs(ms);
  e.pointer = p;
  backend_.Add(e);
}

void HeadlessPlatform::AddPointer(std::int64_t ms, const PointerCommand& c) {
  using K = PointerCommand::Kind;
  using W = RawPointer::What;
  using B = GestureRecogniser::Button;
  auto raw = [&](W what, B button = B::Left, std::int64_t finger = 0, int steps = 0) {
    RawPointer p;
    p.what = what;
    p.button = button;
    p.finger = finger;
    p.steps = steps;
    p.x = c.x;
    p.y = c.y;
    // Relies on the touch kinds standing from TouchDown onwards in the enum, after the mouse and
    // wheel kinds.
    p.slop = what >= W::TouchDown ? kTouchSlop : kMouseSlop;
    AddRawPointer(ms, p);
  };
  switch (c.kind) {
    case K::Click:
    case K::RightClick:
    case K::MiddleClick: {
      const B b = c.kind == K::Click ? B::Left : c.kind == K::RightClick ? B::Right : B::Middle;
      raw(W::MouseDown, b);
      raw(W::MouseUp, b);
      return;
    }
    case K::Tap: {
      // A fresh number for each tap pairs its press with its release and keeps it apart from other
      // taps.
      const std::int64_t finger = next_finger_++;
      raw(W::TouchDown, B::Left, finger);
      raw(W::TouchUp, B::Left, finger);
      return;
    }
    case K::WheelUp:
    case K::WheelDown:
      raw(W::Wheel, B::Left, 0, c.kind == K::WheelUp ? 1 : -1);
      return;
    case K::Drag: {
      // A drag's first stretch beyond the slop is the button pressed at its
      // start, moved to its end and let go there; a shorter one, or a later
      // stretch, goes in made.
      const double dx = c.x - c.from_x, dy = c.y - c.from_y;
      // Compares squares, so no root is needed: a move of 3 by 4 gives 25 and goes in raw if
      // kMouseSlop is below 5. Otherwise the break leads to the ready-made gesture below.
      if (!c.begins || dx * dx + dy * dy <= kMouseSlop * kMouseSlop) break;
      RawPointer p;
      p.what = W::MouseDown;
      p.x = c.from_x;
      p.y = c.from_y;
      AddRawPointer(ms, p);
      raw(W::MouseMove);
      raw(W::MouseUp);
      return;
    }
    default:
      break;
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Gesture;
  e.at = VirtualTimeBackend::AtMs(ms);
  e.gesture = c;
  backend_.Add(e);
}

void HeadlessPlatform::Add(const ScriptedKey& line) {
  // A line holding more than one kind yields one input: raw goes before pointer, and pointer
  // before key.
  if (line.raw)
    AddRawPointer(line.ms, *line.raw);
  else if (line.pointer)
    AddPointer(line.ms, *line.pointer);
  else
    AddKey(line.ms, line.key);
}

void HeadlessPlatform::CountPoll() {
  // Drawing is settled before the hooks and the stall check, so both see the time it took.
  Gfx().SettleDrawing();
  backend_.FireHooksUpTo(backend_.Now());
  if (backend_.NowUs() != time_seen_us_) {
    time_seen_us_ = backend_.NowUs();
    polls_since_time_moved_ = 0;
  }
  // Exactly stall_limit_ polls may pass at one microsecond; the next one throws.
  if (++polls_since_time_moved_ > stall_limit_)
    throw StallError("the game polled the keyboard and clock " + std::to_string(stall_limit_) + " times at " +
                     std::to_string(NowMs()) + " ms without letting time pass");
}

void HeadlessPlatform::EndIfUsedUp() {
  if (end_when_used_up_ && ScriptUsedUp()) throw RunEnded{RunEnded::Why::ScriptUsedUp, NowMs()};
}

int HeadlessPlatform::InitGraph() {
  // Held hooks are not dropped: those that fall due meanwhile fire at the first look after the
  // release.
  backend_.HoldHooks(true);
  const int code = RealTimeMachine::InitGraph();
  backend_.HoldHooks(false);
  return code;
}

bool HeadlessPlatform::KeyPressed() {
  CountPoll();
  if (RealTimeMachine::KeyPressed()) return true;
  // Checked after the core has looked, so the last scripted key is still reported before the run
  // can end.
  EndIfUsedUp();
  return false;
}

std::uint8_t HeadlessPlatform::ReadKey() {
  CountPoll();
  // No EndIfUsedUp here: a wait with no key left ends in SleepUntil, whatever end_when_used_up_
  // says.
  return RealTimeMachine::ReadKey();
}

std::optional<PointerCommand> HeadlessPlatform::PeekPointer() {
  CountPoll();
  std::optional<PointerCommand> c = RealTimeMachine::PeekPointer();
  if (!c) EndIfUsedUp();
  return c;
}

std::optional<PointerCommand> HeadlessPlatform::ReadPointer() {
  CountPoll();
  std::optional<PointerCommand> c = RealTimeMachine::ReadPointer();
  if (!c) EndIfUsedUp();
  return c;
}

void HeadlessPlatform::Delay(int ms) {
  RealTimeMachine::Delay(ms);
  // Even a delay that leaves the clock where it was restarts the stall count.
  polls_since_time_moved_ = 0;
}

TimeOfDay HeadlessPlatform::GetTime() {
  // Reading the time counts towards a stall, but does not end a run whose script is used up.
  CountPoll();
  return RealTimeMachine::GetTime();
}

// The tone log: every tone the game gives, at its stamp, sound device or not.
void HeadlessPlatform::LogTone(int hz) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::microseconds>(LastToneStamp().time_since_epoch());
  // Cut to whole milliseconds: a stamp of 1,999 microseconds is logged as 1.
  tones_.push_back({stamp.count() / 1000, hz});
}

void HeadlessPlatform::Sound(int hz) {
  // The core goes first, since LogTone reads the stamp of the last tone from it.
  RealTimeMachine::Sound(hz);
  LogTone(hz);
}

void HeadlessPlatform::NoSound() {
  RealTimeMachine::NoSound();
  LogTone(0);
}

}  // namespace pipelink
