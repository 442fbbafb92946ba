#include "backends/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pipelink {

HeadlessPlatform::HeadlessPlatform(std::uint64_t seed) : seed_(seed) { SetInstantDrawing(false); }

int HeadlessPlatform::InitGraph() {
  gfx_.SettleDrawing();
  if (fail_code_ != 0) return fail_code_;
  gfx_.Reset();
  graphics_open_ = true;
  return 0;
}

std::string HeadlessPlatform::GraphErrorMsg(int code) {
  if (code == fail_code_ && !fail_message_.empty()) return fail_message_;
  return code == 0 ? "No error" : "Graphics hardware not detected";
}

void HeadlessPlatform::FailGraphics(int code, std::string message) {
  fail_code_ = code;
  fail_message_ = std::move(message);
}

void HeadlessPlatform::AddScripted(ScriptedKey entry) {
  if (!script_.empty() && entry.ms < script_.back().ms) entry.ms = script_.back().ms;
  script_.push_back(entry);
}

void HeadlessPlatform::AddKey(std::int64_t ms, Keystroke k) { AddScripted({ms, k, std::nullopt}); }

void HeadlessPlatform::AddPointer(std::int64_t ms, const PointerCommand& c) { AddScripted({ms, {}, c}); }

void HeadlessPlatform::At(std::int64_t ms, std::function<void()> action) {
  hooks_.emplace(ms, std::move(action));
}

void HeadlessPlatform::Every(std::int64_t period, std::function<void()> action) {
  tick_period_ = period > 0 ? period : 1;
  next_tick_ = (NowMs() / tick_period_ + 1) * tick_period_;
  ticker_ = std::move(action);
}

void HeadlessPlatform::FireHooksUpTo(Time t) {
  for (;;) {
    const bool hookDue = !hooks_.empty() && AtMs(hooks_.begin()->first) <= t;
    const bool tickDue = ticker_ && AtMs(next_tick_) <= t;
    if (!hookDue && !tickDue) return;
    if (tickDue && (!hookDue || next_tick_ <= hooks_.begin()->first)) {
      if (AtMs(next_tick_) > now_) now_ = AtMs(next_tick_);
      next_tick_ += tick_period_;
      DeliverDueKeys();
      ticker_();
      continue;
    }
    auto node = hooks_.extract(hooks_.begin());
    if (AtMs(node.key()) > now_) now_ = AtMs(node.key());
    DeliverDueKeys();
    node.mapped()();
  }
}

void HeadlessPlatform::AdvanceTo(Time t) {
  if (until_ >= 0 && t >= AtMs(until_)) {
    FireHooksUpTo(AtMs(until_));
    if (AtMs(until_) > now_) now_ = AtMs(until_);
    DeliverDueKeys();
    throw RunEnded{RunEnded::Why::Until, NowMs()};
  }
  const Time before = now_;
  FireHooksUpTo(t);
  if (t > now_) now_ = t;
  if (now_ > before) polls_since_time_moved_ = 0;
  DeliverDueKeys();
}

void HeadlessPlatform::DeliverDueKeys() {
  while (next_key_ < script_.size() && AtMs(script_[next_key_].ms) <= now_) {
    const ScriptedKey& s = script_[next_key_];
    if (!(s.pointer ? pointers_.Push(*s.pointer) : queue_.Push(s.key))) ++dropped_;
    ++next_key_;
  }
}

void HeadlessPlatform::CountPoll() {
  FireHooksUpTo(now_);
  DeliverDueKeys();
  if (++polls_since_time_moved_ > stall_limit_)
    throw StallError("the game polled the keyboard and clock " + std::to_string(stall_limit_) + " times at " +
                     std::to_string(NowMs()) + " ms without letting time pass");
}

bool HeadlessPlatform::KeyPressed() {
  gfx_.SettleDrawing();
  CountPoll();
  if (!queue_.Empty()) return true;
  if (end_when_used_up_ && ScriptUsedUp()) throw RunEnded{RunEnded::Why::ScriptUsedUp, NowMs()};
  return false;
}

std::uint8_t HeadlessPlatform::ReadKey() {
  gfx_.SettleDrawing();
  CountPoll();
  if (queue_.Empty()) {
    // Gestures on the way arrive as time passes; only a key ends the wait.
    std::size_t next = next_key_;
    while (next < script_.size() && script_[next].pointer) ++next;
    if (next >= script_.size()) throw RunEnded{RunEnded::Why::ScriptUsedUp, NowMs()};
    AdvanceTo(std::max(now_, AtMs(script_[next].ms)));
    // The wait for the key was a wait: the schedule goes on from its end.
    schedule_.RestartAt(now_);
  }
  return queue_.Pop();
}

void HeadlessPlatform::PollPointer() {
  gfx_.SettleDrawing();
  CountPoll();
  if (pointers_.Empty() && end_when_used_up_ && ScriptUsedUp())
    throw RunEnded{RunEnded::Why::ScriptUsedUp, NowMs()};
}

std::optional<PointerCommand> HeadlessPlatform::PeekPointer() {
  PollPointer();
  return pointers_.Front();
}

std::optional<PointerCommand> HeadlessPlatform::ReadPointer() {
  PollPointer();
  return pointers_.Pop();
}

void HeadlessPlatform::Delay(int ms) {
  gfx_.SettleDrawing();
  ++delay_calls_;
  // On the schedule, drawing done since the last wait is part of this one.
  AdvanceTo(std::max(now_, schedule_.BeginWait(now_, ms)));
  polls_since_time_moved_ = 0;
}

void HeadlessPlatform::Spend(std::int64_t microseconds) {
  if (microseconds > 0) AdvanceTo(now_ + VirtualClock::duration(microseconds));
}

TimeOfDay HeadlessPlatform::GetTime() {
  gfx_.SettleDrawing();
  CountPoll();
  // The virtual day starts at noon.
  const std::int64_t cs = NowMs() / 10 + 12LL * 3600 * 100;
  TimeOfDay t;
  t.hundredths = static_cast<int>(cs % 100);
  t.second = static_cast<int>(cs / 100 % 60);
  t.minute = static_cast<int>(cs / 6000 % 60);
  t.hour = static_cast<int>(cs / 360000 % 24);
  return t;
}

// A tone starts where the wait schedule stands, as the window's speaker does.
void HeadlessPlatform::Sound(int hz) {
  gfx_.SettleDrawing();
  tones_.push_back({schedule_.Stamp(now_).time_since_epoch().count() / 1000, hz});
}

void HeadlessPlatform::NoSound() {
  gfx_.SettleDrawing();
  tones_.push_back({schedule_.Stamp(now_).time_since_epoch().count() / 1000, 0});
}

std::uint64_t HeadlessPlatform::RandomizeSeed() {
  // The first Randomize takes the chosen seed; later ones a value derived from it.
  return SeedForRandomize(seed_, randomize_calls_++);
}

void HeadlessPlatform::ConsoleLine(std::string_view line) {
  console_.emplace_back(line);
  if (echo_console_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace pipelink
