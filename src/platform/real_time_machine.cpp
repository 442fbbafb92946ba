#include "platform/real_time_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pipelink {

namespace {

// While the game runs without sleeping (passes due back to back, a pass
// polling the keyboard and then waiting), input is taken in at most this
// often: each look costs the backend a system call or two.
constexpr auto kInputGap = std::chrono::microseconds(500);
// A stretch of passes that never sleeps (the machine running behind) still
// hands the backend its turn this often: a page would freeze otherwise.
constexpr auto kYieldEvery = std::chrono::milliseconds(100);

double Ms(MachineTime t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

}  // namespace

MachineTime GameClock::At(MachineTime real) const {
  const MachineClock::rep frozen = frozen_.load();
  if (frozen != kRunning) return MachineTime(MachineClock::duration(frozen));
  return real - MachineClock::duration(behind_.load());
}

void GameClock::Stop(MachineTime real) {
  if (!Stopped()) frozen_ = At(real).time_since_epoch().count();
}

void GameClock::Start(MachineTime real) {
  const MachineClock::rep frozen = frozen_.load();
  if (frozen == kRunning) return;
  behind_ = (real.time_since_epoch() - MachineClock::duration(frozen)).count();
  frozen_ = kRunning;
}

void GameClock::Advance(MachineClock::duration d) {
  const MachineClock::rep frozen = frozen_.load();
  if (frozen != kRunning)
    frozen_ = frozen + d.count();
  else
    behind_ = behind_.load() - d.count();
}

double GameClock::NowMs() const { return Ms(Now()); }

RealTimeMachine::RealTimeMachine(std::unique_ptr<MachineBackend> backend, const MachineOptions& options,
                                 MachineProbe* probe)
    : backend_(std::move(backend)),
      options_(options),
      probe_(probe),
      clock_(*backend_),
      virtual_(backend_->VirtualTime()) {
  if (!options.instant_drawing) gfx_.SetDrawingClock(this);
  const MachineTime now = backend_->Now();
  t_ = clock_.At(now);
  origin_ = t_;
  last_wake_ = last_take_ = now;
  wall_at_wake_ = backend_->WallClock();
  last_look_ = now - kFrameInterval;
  log_ = options.log;
  playback_ = options.playback;
  play_until_wait_ = options.playback_until_wait;
  speed_ = options.playback_speed;
  playing_ = !PlayedAll() || play_until_wait_ > 0;
  fixed_day_ = log_ || playing_ || options.day_start_us;
  if (options.day_start_us) {
    day_start_us_ = *options.day_start_us;
  } else {
    const auto second = std::chrono::floor<std::chrono::seconds>(wall_at_wake_);
    const TimeOfDay t = backend_->TimeOfDayAt(second);
    const auto part = std::chrono::duration_cast<std::chrono::microseconds>(wall_at_wake_ - second).count();
    day_start_us_ = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1'000'000 + part;
  }
}

std::int64_t RealTimeMachine::UsOf(MachineTime t) const {
  return std::chrono::duration_cast<std::chrono::microseconds>(t - origin_).count();
}

RealTimeMachine::~RealTimeMachine() {
  gfx_.SetDrawingClock(nullptr);
  if (audio_open_) {
    backend_->Tone(StampMs(), 0);
    backend_->CloseAudio();
  }
}

MachineTime RealTimeMachine::GameNow() { return clock_.At(backend_->Now()); }

// --- Input ---

void RealTimeMachine::TakeInput() {
  events_.clear();
  backend_->TakeInput(events_);
  const MachineTime real = backend_->Now();
  last_take_ = real;
  for (const InputEvent& e : events_) {
    const MachineTime at = std::min(e.at, real);
    switch (e.kind) {
      case InputEvent::Kind::Key:
        if (!playing_) Arrived(at, e.key, std::nullopt);
        break;
      case InputEvent::Kind::Pointer:
        if (!playing_) Recognise(e.pointer, at);
        break;
      case InputEvent::Kind::Gesture:
        Arrived(at, {}, e.gesture);
        break;
      case InputEvent::Kind::Redraw:
        whole_due_ = true;
        break;
      case InputEvent::Kind::Hidden:
        if (hidden_) break;
        hidden_ = true;
        clock_.Stop(at);
        // A paused device still wakes its thread: one with nothing left to
        // play closes, and the next tone opens it again.
        if (audio_open_ && !tone_on_ && clock_.At(at) >= last_tone_ + kAudioTail) {
          audio_close_at_ = clock_.At(at);
          CloseAudioIfDue(clock_.At(at));
        } else if (audio_open_) {
          backend_->PauseAudio(true);
        }
        break;
      case InputEvent::Kind::Shown:
        if (!hidden_) break;
        hidden_ = false;
        clock_.Start(at);
        if (audio_open_) backend_->PauseAudio(false);
        whole_due_ = true;
        break;
    }
  }
  // A finger held still long enough aims by now.
  gestures_.Tick(Ms(real));
  gestures_.Take([&](const PointerCommand& c) { Arrived(real, {}, c); });
  // A recording says where each input came: only at a wait's end.
  if (!log_ && !playing_) DeliverDueKeys();
}

// In arrival order, and never before a key or gesture already waiting.
void RealTimeMachine::Arrived(MachineTime at, const Keystroke& key, std::optional<PointerCommand> pointer) {
  MachineTime game = clock_.At(at);
  // Recorded, arrivals fall on whole microseconds of the game's time.
  if (log_)
    game =
        AtUs(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::microseconds>(game - origin_).count()));
  if (!pending_.empty()) game = std::max(game, pending_.back().at);
  pending_.push_back({game, key, at, pointer});
}

void RealTimeMachine::Recognise(const RawPointer& p, MachineTime at) {
  using W = RawPointer::What;
  const double ms = Ms(at);
  const GestureRecogniser::Settings& s = gestures_.GetSettings();
  switch (p.what) {
    case W::MouseDown:
    case W::MouseMove:
    case W::MouseUp:
      gestures_.SetSlops(p.slop, s.touch_slop);
      break;
    case W::TouchDown:
    case W::TouchMove:
    case W::TouchUp:
      gestures_.SetSlops(s.mouse_slop, p.slop);
      break;
    default:
      break;
  }
  switch (p.what) {
    case W::MouseDown:
      gestures_.MouseDown(p.button, p.x, p.y);
      break;
    case W::MouseMove:
      gestures_.MouseMove(p.x, p.y);
      break;
    case W::MouseUp:
      gestures_.MouseUp(p.button, p.x, p.y);
      break;
    case W::Wheel:
      gestures_.Wheel(p.steps);
      break;
    case W::TouchDown:
      gestures_.TouchDown(p.finger, p.x, p.y, ms);
      break;
    case W::TouchMove:
      gestures_.TouchMove(p.finger, p.x, p.y, ms);
      break;
    case W::TouchUp:
      gestures_.TouchUp(p.finger, p.x, p.y, ms);
      break;
    case W::TouchCancel:
      gestures_.TouchCancel();
      break;
  }
  gestures_.Take([&](const PointerCommand& c) { Arrived(at, {}, c); });
}

void RealTimeMachine::TakeInputSoon(MachineTime real) {
  // In virtual time no look costs anything, and input is due the moment its
  // time has come.
  if (virtual_ || real - last_take_ >= kInputGap) TakeInput();
}

// Keys reach the keyboard buffer when the pass being run has come to their
// arrival; a full buffer drops the key.
void RealTimeMachine::DeliverDueKeys(RecordedInput::Reached how) {
  while (!pending_.empty() && pending_.front().at <= t_) {
    const Pending& p = pending_.front();
    if (log_) {
      RecordedInput in;
      in.kind = p.pointer ? RecordedInput::Kind::Pointer : RecordedInput::Kind::Key;
      in.reached = std::exchange(how, RecordedInput::Reached::AtWaitEnd);
      in.wait = counts_.waits;
      in.at_us = UsOf(p.at);
      in.key = p.key;
      if (p.pointer) in.pointer = *p.pointer;
      log_->Reached(in);
    }
    // A full queue drops a gesture, as a full buffer does a key.
    if (!(p.pointer ? pointers_.Push(*p.pointer) : keys_.Push(p.key)))
      ++counts_.dropped;
    else if (!p.pointer && probe_)
      probe_->KeyQueued(p.real);
    pending_.pop_front();
  }
}

std::uint8_t RealTimeMachine::PopKey() {
  const bool starts = !mid_extended_;
  if (starts && probe_) probe_->KeyRead();
  const std::uint8_t c = keys_.Pop();
  key_unanswered_ = true;
  read_since_wait_ = true;
  mid_extended_ = starts && c == 0;
  return c;
}

bool RealTimeMachine::KeyPressed() {
  gfx_.SettleDrawing();
  TakeInputSoon(backend_->Now());
  if (!keys_.Empty()) return true;
  polled_empty_ = true;
  return false;
}

std::optional<PointerCommand> RealTimeMachine::PeekPointer() {
  gfx_.SettleDrawing();
  TakeInputSoon(backend_->Now());
  if (pointers_.Empty()) polled_empty_ = true;
  return pointers_.Front();
}

std::optional<PointerCommand> RealTimeMachine::ReadPointer() {
  gfx_.SettleDrawing();
  TakeInputSoon(backend_->Now());
  const std::optional<PointerCommand> c = pointers_.Pop();
  if (c)
    key_unanswered_ = read_since_wait_ = true;  // its answer goes out at once, as a key's does
  else
    polled_empty_ = true;
  return c;
}

std::uint8_t RealTimeMachine::ReadKey() {
  gfx_.SettleDrawing();
  polled_empty_ = false;
  for (;;) {
    TakeInputSoon(backend_->Now());
    if (!keys_.Empty()) return PopKey();
    if (playing_) {
      PlayBackKeyWait();
      continue;
    }
    if (!pending_.empty()) {
      // The wait for a key ends at its arrival: the schedule goes on from there.
      t_ = std::max(t_, pending_.front().at);
      schedule_.RestartAt(t_);
      DeliverDueKeys(RecordedInput::Reached::EndedKeyWait);
      continue;
    }
    CloseAudioIfDue(GameNow());
    MachineTime wake = MachineTime::max();
    // In virtual time nothing but a key ends this wait: its sleep is for one.
    if (!virtual_) {
      MaybePresent();
      if (FramePending()) wake = clock_.At(last_look_ + kFrameInterval);
      if (audio_close_at_) wake = std::min(wake, *audio_close_at_);
    }
    Sleep(wake);
  }
}

// --- Time ---

void RealTimeMachine::Delay(int ms) {
  gfx_.SettleDrawing();
  if (on_wait_) on_wait_(counts_.waits);
  ++counts_.waits;
  if (ms > 0) waited_ms_ += ms;
  picture_moving_ = gfx_.Generation() != generation_at_wait_;
  generation_at_wait_ = gfx_.Generation();
  const bool key_ends_it = polled_empty_ && !virtual_;
  polled_empty_ = false;
  // On the schedule, drawing done since the last wait is part of this one.
  const MachineTime due = std::max(t_, schedule_.BeginWait(t_, ms));
  if (still_for_) still_until_ = due + *still_for_;
  still_for_.reset();
  reading_input_ = std::exchange(read_since_wait_, false);
  if (playing_)
    PlayBackWait(due, key_ends_it);
  else
    WaitUntil(due, Until::Due, key_ends_it);
  still_until_.reset();
  reading_input_ = false;
}

void RealTimeMachine::PictureStillFor(int ms) { still_for_ = std::chrono::milliseconds(std::max(ms, 0)); }

// Drawing takes time: the picture shows partway drawn while it passes. Less
// than a frame of it is left to the next wait, which absorbs it, as it does
// any drawing; passes that run behind the clock absorb it all.
void RealTimeMachine::Spend(std::int64_t microseconds) {
  t_ += std::chrono::microseconds(microseconds);
  // A playback without waiting skips the drawing's time too.
  if (playing_ && speed_ == 0 && !clock_.Stopped() && t_ > GameNow()) clock_.Advance(t_ - GameNow());
  if (virtual_) {
    // Slept off as it is spent, so that whatever watches the clock sees the
    // picture drawn as far as the clock has come.
    if (microseconds > 0) WaitUntil(t_, Until::Drawn, false);
    return;
  }
  // The answer to a key starts to show at once, as it draws.
  if (key_unanswered_) MaybePresent();
  if (t_ - GameNow() >= kFrameInterval) WaitUntil(t_, Until::Drawn, false);
}

void RealTimeMachine::WaitUntil(MachineTime due, Until why, bool key_ends_it) {
  for (;;) {
    const MachineTime real = backend_->Now();
    TakeInputSoon(real);
    if (key_ends_it) {
      if (!keys_.Empty() || !pointers_.Empty()) return;
      if (!pending_.empty() && pending_.front().at <= due) {
        t_ = std::max(t_, pending_.front().at);
        DeliverDueKeys(RecordedInput::Reached::EndedWait);
        return;
      }
    }
    const MachineTime now = clock_.At(real);
    CloseAudioIfDue(now);
    if (now >= due) {
      if (why == Until::Due) {
        t_ = due;
        if (now - std::max(due, planned_wake_) > kHeldUp) {
          t_ = log_ ? AtUs(UsOf(now)) : now;
          if (log_) log_->Reached({RecordedInput::Kind::Jump, {}, counts_.waits, UsOf(t_), {}, {}});
        }
      }
      if (why == Until::Due || (!log_ && !playing_)) DeliverDueKeys();
      if (real - last_wake_ >= kYieldEvery) Sleep(now);
      return;
    }
    if (!virtual_) MaybePresent();
    Sleep(NextWake(due, why, key_ends_it, now));
  }
}

// When to look again, on the game's clock, while waiting for due.
MachineTime RealTimeMachine::NextWake(MachineTime due, Until why, bool key_ends_it, MachineTime now) {
  if (clock_.Stopped()) return MachineTime::max();  // only being shown again moves anything
  if (virtual_) return AimWake(due, now);
  const MachineTime slot = clock_.At(last_look_ + kFrameInterval);
  MachineTime wake;
  const bool buffered = !keys_.Empty() || !pointers_.Empty();
  if (why == Until::Drawn || tone_on_ || !pending_.empty() || (reading_input_ && buffered)) {
    wake = due;  // watched as it happens, or a key waits for the pass due then
  } else if (still_until_) {
    // The passes before then draw nothing. A frame later still, the passes
    // the clock's own stumbles put off come due in the same wake.
    wake = std::max(due, *still_until_ + kFrameInterval);
  } else if (picture_moving_) {
    wake = std::max(due, slot);
  } else if (!key_ends_it) {
    // A wait nobody polls for is a step of something timed: what follows it
    // shows on time, within a frame, whatever the picture did meanwhile.
    wake = std::max(due, clock_.At(last_wake_ + kFrameInterval));
  } else {
    wake = std::max(due, clock_.At(last_wake_ + kIdleWake));
  }
  // A frame held back by the pace goes out at its slot.
  if (FramePending()) wake = std::min(wake, std::max(slot, now));
  if (audio_close_at_) wake = std::min(wake, std::max(*audio_close_at_, now));
  return AimWake(wake, now);
}

// A finger held still aims when its time comes.
MachineTime RealTimeMachine::AimWake(MachineTime wake, MachineTime now) const {
  const std::optional<double> due = gestures_.Due();
  if (!due) return wake;
  const auto real = MachineTime(
      std::chrono::duration_cast<MachineClock::duration>(std::chrono::duration<double, std::milli>(*due)));
  return std::min(wake, std::max(clock_.At(real), now));
}

void RealTimeMachine::Sleep(MachineTime wake) {
  if (on_sleep_) on_sleep_();
  const MachineTime real = wake == MachineTime::max() ? MachineTime::max() : clock_.RealAt(wake);
  planned_wake_ = wake == MachineTime::max() ? MachineTime{} : wake;
  ++counts_.sleeps;
  backend_->SleepUntil(real);
  last_wake_ = backend_->Now();
  wall_at_wake_ = backend_->WallClock();
  TakeInput();
}

// The wall clock as it read when the pass being run was due: less the time
// since then, and less all the time spent hidden. The wall clock is read
// at each wake (a change of it shows from the next); the local hour,
// minute and second once for each second of it.
TimeOfDay RealTimeMachine::GetTime() {
  gfx_.SettleDrawing();
  if (fixed_day_) {
    const std::int64_t cs = (day_start_us_ + UsOf(t_)) / 10'000;
    TimeOfDay t;
    t.hundredths = static_cast<int>(cs % 100);
    t.second = static_cast<int>(cs / 100 % 60);
    t.minute = static_cast<int>(cs / 6000 % 60);
    t.hour = static_cast<int>(cs / 360000 % 24);
    return t;
  }
  const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(last_wake_ - t_);
  const std::chrono::system_clock::time_point wall = wall_at_wake_ - since;
  const auto second = std::chrono::floor<std::chrono::seconds>(wall);
  if (!local_second_ || *local_second_ != second) {
    local_second_ = second;
    local_ = backend_->TimeOfDayAt(second);
  }
  TimeOfDay t = local_;
  t.hundredths =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wall - second).count() / 10);
  return t;
}

// --- Playing a recording back ---

namespace {
[[noreturn]] void Diverged(const char* what, std::int64_t wait) {
  throw PlaybackDiverged(std::string(what) + " at wait " + std::to_string(wait));
}
}  // namespace

// The game's clock reaches target; the picture goes out meanwhile, and the
// backend's keys and gestures are not taken.
void RealTimeMachine::SleepUntilGame(MachineTime target) {
  // Faster than played: the clock skips the part of the wait not slept.
  if (speed_ != 1 && !clock_.Stopped()) {
    const MachineTime now = GameNow();
    if (target > now) {
      const auto gap = target - now;
      clock_.Advance(speed_ > 1 ? gap - std::chrono::duration_cast<Duration>(gap / speed_) : gap);
    }
  }
  for (;;) {
    const MachineTime real = backend_->Now();
    TakeInputSoon(real);
    const MachineTime now = clock_.At(real);
    CloseAudioIfDue(now);
    if (now >= target) {
      if (real - last_wake_ >= kYieldEvery) Sleep(now);
      return;
    }
    if (!virtual_) MaybePresent();
    Sleep(NextWake(target, Until::Due, true, now));
  }
}

// A wait as the recording has it: to its end, to a recorded jump, or cut
// short by the input that the game was polling for.
void RealTimeMachine::PlayBackWait(MachineTime due, bool key_ends_it) {
  using R = RecordedInput::Reached;
  if (key_ends_it && (!keys_.Empty() || !pointers_.Empty())) return;
  const std::int64_t wait = counts_.waits;
  const RecordedInput* next = PlayedAll() ? nullptr : &playback_[played_];
  if (next && next->wait < wait) Diverged("an input recorded for an earlier wait was still waiting", wait);
  const bool here = next && next->wait == wait;
  if (here && next->kind == RecordedInput::Kind::Jump) {
    SleepUntilGame(due);
    t_ = std::max(due, AtUs(next->at_us));
    if (log_) log_->Reached(*next);
    ++played_;
    DeliverRecorded(R::AtWaitEnd);
  } else if (here && next->reached == R::EndedWait) {
    if (!key_ends_it)
      Diverged("an input recorded as ending a wait came where the game was not polling", wait);
    const MachineTime at = std::min(due, std::max(t_, AtUs(next->at_us)));
    SleepUntilGame(at);
    t_ = at;
    DeliverRecorded(R::EndedWait);
  } else {
    SleepUntilGame(due);
    t_ = due;
    DeliverRecorded(R::AtWaitEnd);
  }
  playing_ = !PlayedAll() || counts_.waits < play_until_wait_;
}

// A wait for a key as the recording has it: to the arrival of the next input.
void RealTimeMachine::PlayBackKeyWait() {
  const std::int64_t wait = counts_.waits;
  if (PlayedAll()) {
    // Left waiting for a key: the player's key it is.
    playing_ = false;
    return;
  }
  const RecordedInput& next = playback_[played_];
  if (next.wait != wait || next.kind == RecordedInput::Kind::Jump ||
      next.reached != RecordedInput::Reached::EndedKeyWait)
    Diverged("the game waited for a key where the recording has none", wait);
  const MachineTime at = std::max(t_, AtUs(next.at_us));
  SleepUntilGame(at);
  t_ = at;
  schedule_.RestartAt(t_);
  DeliverRecorded(RecordedInput::Reached::EndedKeyWait);
  playing_ = !PlayedAll() || counts_.waits < play_until_wait_;
}

// The recorded inputs that reached the game here: the first as the caller
// says (or at the wait's end), the rest at the wait's end.
void RealTimeMachine::DeliverRecorded(RecordedInput::Reached first) {
  using R = RecordedInput::Reached;
  const std::int64_t wait = counts_.waits;
  bool is_first = true;
  while (!PlayedAll()) {
    const RecordedInput& in = playback_[played_];
    if (in.wait != wait || in.kind == RecordedInput::Kind::Jump) break;
    if (in.reached != R::AtWaitEnd && !(is_first && in.reached == first)) break;
    if (in.kind == RecordedInput::Kind::Pointer)
      pointers_.Push(in.pointer);
    else
      keys_.Push(in.key);
    if (log_) log_->Reached(in);
    ++played_;
    is_first = false;
  }
}

std::uint64_t RealTimeMachine::RandomizeSeed() {
  if (options_.seeded) return SeedForRandomize(options_.seed, randomize_calls_++);
  const auto wall = static_cast<std::uint64_t>(backend_->WallClock().time_since_epoch().count());
  const auto fine = static_cast<std::uint64_t>(backend_->Now().time_since_epoch().count());
  return SeedFromClocks(wall, fine);
}

// --- The picture ---

int RealTimeMachine::InitGraph() {
  gfx_.SettleDrawing();
  if (graphics_up_) return 0;
  const int code = backend_->StartGraphics();
  if (code != 0) return code;
  graphics_up_ = true;
  gfx_.Reset();
  TakeInput();  // whether the window shows
  whole_due_ = true;
  if (!hidden_) Present(kWholeScreen);
  return 0;
}

std::string RealTimeMachine::GraphErrorMsg(int code) {
  if (code == 0) return "no error";
  return backend_->GraphicsError(code);
}

void RealTimeMachine::CloseGraph() {
  if (!graphics_up_) return;
  graphics_up_ = false;
  backend_->StopGraphics();
}

// The screen rectangle that looks different from what is shown, empty when
// nothing does: what Graphics says its drawing changed since the last
// frame, or everything when an entry's colour changed.
PixelRect RealTimeMachine::Changes() const {
  if (gfx_.EntryColours() != shown_colours_) return kWholeScreen;
  const Graphics::Changes& c = gfx_.PendingChanges();
  if (c.Empty()) return {};
  return {c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1};
}

bool RealTimeMachine::FramePending() const {
  return graphics_up_ && !hidden_ && (whole_due_ || gfx_.Generation() != shown_generation_);
}

// The pace counts from when a frame starts to go out, so that the next one
// is due a whole frame later however long this one takes.
void RealTimeMachine::Present(const PixelRect& rect) {
  last_look_ = backend_->Now();
  if (rect == kWholeScreen) {
    backend_->Show(gfx_, rect);
  } else {
    for (const PixelRect& band : ChangedBands(rect)) backend_->Show(gfx_, band);
  }
  const std::uint8_t* pixels = gfx_.Pixels();
  for (int y = rect.y; y < rect.y + rect.h; ++y)
    std::memcpy(&shown_[static_cast<std::size_t>(y) * Graphics::kWidth + static_cast<std::size_t>(rect.x)],
                pixels + static_cast<std::ptrdiff_t>(y) * Graphics::kWidth + rect.x,
                static_cast<std::size_t>(rect.w));
  ++counts_.frames;
  gfx_.TakeChanges();
  shown_colours_ = gfx_.EntryColours();
  shown_generation_ = gfx_.Generation();
  whole_due_ = false;
  const MachineTime shown = backend_->Now();
  if (probe_) probe_->FrameShown(shown);
  KeysShown(shown);
}

// The rows of a changed box that no longer look as shown, in at most a few
// bands: the box of what changed may hold rows far apart (the title's last
// loop changes a few rows of text and, now and then, a cell far above
// them), and the rows between them need not go out again.
std::vector<PixelRect> RealTimeMachine::ChangedBands(const PixelRect& rect) const {
  constexpr int kGap = 16;  // unchanged rows that part two bands
  constexpr std::size_t kMostBands = 4;
  std::vector<PixelRect> bands;
  const std::uint8_t* pixels = gfx_.Pixels();
  int gap = 0;
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * Graphics::kWidth + static_cast<std::size_t>(rect.x);
    if (std::memcmp(&shown_[at], pixels + at, static_cast<std::size_t>(rect.w)) == 0) {
      ++gap;
      continue;
    }
    if (bands.empty() || gap >= kGap) {
      bands.push_back({rect.x, y, rect.w, 1});
    } else {
      bands.back().h = y - bands.back().y + 1;
    }
    gap = 0;
  }
  if (bands.size() > kMostBands)
    bands = {{rect.x, bands.front().y, rect.w, bands.back().y + bands.back().h - bands.front().y}};
  return bands;
}

// At most once a frame the picture is brought up to date, except that the
// frame answering a key goes out at once. The game reads one key a pass, so
// even a flood of keys sends at most one frame a pass.
void RealTimeMachine::MaybePresent() {
  if (!FramePending()) return;
  const MachineTime real = backend_->Now();
  if (!key_unanswered_ && real - last_look_ < kFrameInterval) return;
  const PixelRect rect = whole_due_ ? kWholeScreen : Changes();
  if (rect.Empty()) {
    last_look_ = real;
    gfx_.TakeChanges();
    shown_generation_ = gfx_.Generation();
    KeysShown(real);
    return;
  }
  Present(rect);
}

void RealTimeMachine::KeysShown(MachineTime when) {
  if (key_unanswered_ && probe_) probe_->KeysAnswered(when);
  key_unanswered_ = false;
}

// --- The speaker ---

double RealTimeMachine::StampMs() { return Ms(schedule_.Stamp(t_)); }

// A tone is stamped where the schedule stands whether or not a device plays
// it, so the passes keep the same schedule with a device and without one.
void RealTimeMachine::Sound(int hz) {
  gfx_.SettleDrawing();
  // A tone to play: the device, resting since the last one, starts again.
  if (hz > 0 && device_found_ && !audio_open_) OpenDevice();
  tone_on_ = audio_open_ && hz > 0;
  last_tone_ = schedule_.Stamp(t_);
  if (!audio_open_) return;
  backend_->Tone(Ms(last_tone_), hz > 0 ? hz : 0);
  if (tone_on_) {
    audio_close_at_.reset();
  } else {
    RestAfterTone();
  }
}

void RealTimeMachine::NoSound() {
  gfx_.SettleDrawing();
  tone_on_ = false;
  last_tone_ = schedule_.Stamp(t_);
  if (!audio_open_) return;
  backend_->Tone(Ms(last_tone_), 0);
  RestAfterTone();
}

// An open device keeps an audio thread waking even in silence, and a sink
// that never blocks has it render silence as fast as it is taken: the device
// is open only while a tone is to be heard, and a little after.
void RealTimeMachine::RestAfterTone() {
  audio_close_at_ = last_tone_ + (device_found_ ? kAudioRest : kAudioTail);
}

void RealTimeMachine::SoundSwitched(bool on) {
  gfx_.SettleDrawing();
  if (!on) {
    device_found_ = false;
    if (audio_open_) audio_close_at_ = std::max(t_, last_tone_) + kAudioTail;
    return;
  }
  // The device is looked for at once, so that a player without one hears
  // why when switching sound on.
  if (!audio_open_) {
    device_found_ = OpenDevice();
    if (!device_found_) return;
  }
  device_found_ = true;
  if (!tone_on_) audio_close_at_ = std::max(t_, last_tone_) + kAudioRest;
}

bool RealTimeMachine::OpenDevice() {
  std::string why;
  if (backend_->OpenAudio(clock_, why)) {
    audio_open_ = true;
    if (hidden_) backend_->PauseAudio(true);
    return true;
  }
  if (!audio_complained_) {
    audio_complained_ = true;
    backend_->ConsoleLine("Pipelink: no sound (" + why + ")");
  }
  return false;
}

void RealTimeMachine::CloseAudioIfDue(MachineTime now) {
  if (!audio_close_at_ || now < *audio_close_at_) return;
  audio_close_at_.reset();
  tone_on_ = false;
  audio_open_ = false;
  backend_->CloseAudio();
}

void RealTimeMachine::ConsoleLine(std::string_view line) { backend_->ConsoleLine(line); }

}  // namespace pipelink
