// The machine core's rules in virtual time: a fake backend whose clock
// moves only when the core sleeps, and whose input arrives at set moments.
#include "platform/real_time_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pipelink {
namespace {

using namespace std::chrono_literals;
using Duration = MachineClock::duration;

// Virtual time starts here; only differences count.
const MachineTime kStart = MachineTime(1000s);
MachineTime At(Duration d) { return kStart + d; }
double MsOf(MachineTime t) { return std::chrono::duration<double, std::milli>(t - kStart).count(); }

// The sleeper has nothing left to wait for: the test is over.
struct NothingLeft {};

class FakeBackend : public MachineBackend {
 public:
  struct Slept {
    MachineTime from, until, woke;
  };
  struct Frame {
    MachineTime at;
    PixelRect rect;
  };
  struct Played {
    double at_ms;
    int hz;
  };

  // Arrives at the given moment; the sleeper wakes for it.
  void Arrive(Duration at, InputEvent::Kind kind, Keystroke key = {}) {
    script_.push_back({kind, At(at), key});
    std::stable_sort(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
  }
  void ArriveKey(Duration at, char c) { Arrive(at, InputEvent::Kind::Key, Keystroke::Plain(c)); }
  void ArrivePointer(Duration at, const RawPointer& p) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.at = At(at);
    e.pointer = p;
    script_.push_back(e);
    std::stable_sort(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
  }
  // Time passes without the core sleeping: the machine was busy, or stalled.
  void Stall(Duration d) { now_ += d; }
  // The next sleep ends this much later than asked: the machine stalled in it.
  Duration oversleep{};

  MachineTime Now() override { return now_; }
  void SleepUntil(MachineTime deadline) override {
    MachineTime wake = deadline;
    if (next_ < script_.size()) wake = std::min(wake, script_[next_].at);
    if (wake == MachineTime::max()) throw NothingLeft{};
    const MachineTime from = now_;
    now_ = std::max(now_, wake) + std::exchange(oversleep, Duration{});
    slept.push_back({from, deadline, now_});
  }
  void TakeInput(std::vector<InputEvent>& events) override {
    while (next_ < script_.size() && script_[next_].at <= now_) events.push_back(script_[next_++]);
  }
  std::chrono::system_clock::time_point WallClock() override {
    // Noon, and the virtual time since the start.
    return std::chrono::system_clock::time_point(std::chrono::hours(12)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(now_ - kStart);
  }
  int StartGraphics() override { return 0; }
  std::string GraphicsError(int) override { return "no graphics"; }
  void StopGraphics() override {}
  void Show(const Graphics&, const PixelRect& rect) override { frames.push_back({now_, rect}); }
  bool OpenAudio(const ToneClock&, std::string& why) override {
    ++opened;
    if (!audio_device) why = "no device here";
    audio_open = audio_device;
    return audio_device;
  }
  void CloseAudio() override {
    audio_open = false;
    closed_at = now_;
  }
  void Tone(double at_ms, int hz) override { tones.push_back({at_ms, hz}); }
  void PauseAudio(bool paused) override { audio_paused = paused; }
  void ConsoleLine(std::string_view line) override { console.emplace_back(line); }

  std::vector<std::string> console;
  std::vector<Slept> slept;
  std::vector<Frame> frames;
  std::vector<Played> tones;
  bool audio_device = true;
  bool audio_open = false;
  bool audio_paused = false;
  int opened = 0;
  std::optional<MachineTime> closed_at;

 private:
  MachineTime now_ = kStart;
  std::vector<InputEvent> script_;
  std::size_t next_ = 0;
};

// A step of an animation along the top row: every call changes a pixel.
void Animate(Graphics& gfx, int& step) {
  gfx.PutPixel(step % 640, 0, 1 + step / 640 % 2);
  ++step;
}

class Machine : public testing::Test {
 protected:
  Machine() {
    auto fake = std::make_unique<FakeBackend>();
    fake_ = fake.get();
    m_ = std::make_unique<RealTimeMachine>(std::move(fake), MachineOptions{.instant_drawing = true});
  }

  // The play loop's pass as the game runs it: the clock read, one key read
  // if there is one, what the pass draws, then the 8 ms wait.
  struct Pass {
    MachineTime at;
    std::uint8_t key;  // 1: none
  };
  std::vector<Pass> RunPasses(Duration until, const std::function<void(const Pass&)>& draw = {}) {
    std::vector<Pass> passes;
    while (m_->PassTime() < At(until)) {
      m_->GetTime();
      Pass p{m_->PassTime(), 1};
      if (m_->KeyPressed()) p.key = m_->ReadKey();
      if (draw) draw(p);
      passes.push_back(p);
      m_->Delay(8);
    }
    return passes;
  }

  // The play loop with its clock: the picture changes every `every`, and
  // each pass tells the machine it stays still until then. As the game's
  // clock does now and then, the change due at `stumble` comes a pass late.
  std::vector<Pass> RunClockedPasses(Duration until, Duration every,
                                     const std::function<void(const Pass&)>& also = {},
                                     std::optional<Duration> stumble = std::nullopt) {
    Graphics& gfx = m_->Gfx();
    int step = 0;
    MachineTime next = At(every);
    return RunPasses(until, [&](const Pass& p) {
      if (p.at >= next + (stumble && next == At(*stumble) ? 8ms : 0ms)) {
        Animate(gfx, step);
        next += every;
      }
      if (also) also(p);
      const auto still = std::chrono::duration_cast<std::chrono::milliseconds>(next - (p.at + 8ms));
      m_->PictureStillFor(static_cast<int>(std::max(still.count(), std::int64_t{0})));
    });
  }

  FakeBackend* fake_;
  std::unique_ptr<RealTimeMachine> m_;
};

int Hundredths(const TimeOfDay& t) { return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths; }

TEST_F(Machine, PassesDueDuringASleepAllRunInOrderEachAtItsOwnTime) {
  // A loop polling the keyboard, and nothing changes on screen: the machine
  // sleeps about a tenth of a second at a time, and each wake runs the dozen
  // passes that came due meanwhile.
  std::vector<int> hundredths;
  std::vector<MachineTime> times;
  while (m_->PassTime() < At(1s)) {
    hundredths.push_back(Hundredths(m_->GetTime()));
    times.push_back(m_->PassTime());
    ASSERT_FALSE(m_->KeyPressed());
    m_->Delay(8);
  }
  ASSERT_EQ(times.size(), 125u);
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_EQ(times[i], At(8ms * static_cast<int>(i))) << "pass " << i;
    // The time of day is the wall clock's at the pass's own time.
    EXPECT_EQ(hundredths[i] - hundredths[0], static_cast<int>(8 * i / 10)) << "pass " << i;
  }
  EXPECT_LE(fake_->slept.size(), 11u);
  for (const auto& s : fake_->slept) EXPECT_LE(s.woke - s.from, RealTimeMachine::kIdleWake + 8ms);
}

// An animation's steps (here a dissolve's 2925 waits of 1 ms over a picture
// they leave as it is) poll for no key: the machine still runs them a frame
// at a time, so that its last step, and whatever follows it, is on time.
TEST_F(Machine, AnAnimationEndsOnTimeWhateverItsStepsDraw) {
  ASSERT_EQ(m_->InitGraph(), 0);
  for (int i = 0; i < 2925; ++i) m_->Delay(1);
  EXPECT_EQ(m_->PassTime(), At(2925ms));
  EXPECT_GE(fake_->Now(), At(2925ms));
  EXPECT_LE(fake_->Now(), At(2925ms) + RealTimeMachine::kFrameInterval);
  // Not a wake for each step.
  EXPECT_LE(fake_->slept.size(), 2925u / 16 + 2);
  // A long wait is one sleep, to its end.
  const std::size_t before = fake_->slept.size();
  m_->Delay(3400);
  EXPECT_EQ(fake_->slept.size(), before + 1);
  EXPECT_EQ(fake_->Now(), At(2925ms + 3400ms));
}

// The work between waits (here half a millisecond of real time each) is
// part of the waits: 400 waits of 1 ms end as one of 400 ms would, the work
// and each wake's lateness absorbed, and nothing falls behind for good.
TEST_F(Machine, WorkBetweenWaitsIsAbsorbedByTheSchedule) {
  std::vector<MachineTime> times;
  for (int i = 0; i < 400; ++i) {
    times.push_back(m_->PassTime());
    fake_->Stall(500us);
    m_->Delay(1);
  }
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], At(1ms * static_cast<int>(i))) << i;
  EXPECT_EQ(m_->PassTime(), At(400ms));
  // The last pass ran within a look of its time.
  EXPECT_LE(fake_->Now() - At(400ms), RealTimeMachine::kIdleWake);
}

TEST_F(Machine, AKeyArrivingMidSleepIsReadByThePassAtItsArrival) {
  fake_->ArriveKey(250ms + 500us, 'f');
  const auto passes = RunPasses(1s);
  const auto read = std::find_if(passes.begin(), passes.end(), [](const Pass& p) { return p.key != 1; });
  ASSERT_NE(read, passes.end());
  EXPECT_EQ(read->key, 'f');
  EXPECT_EQ(read->at, At(250ms + 500us));
  // The machine woke for it, and no pass before it saw it.
  EXPECT_TRUE(std::any_of(fake_->slept.begin(), fake_->slept.end(),
                          [](const FakeBackend::Slept& s) { return s.woke == At(250ms + 500us); }));
  EXPECT_EQ(read[-1].at, At(248ms));
  // The key's pass stood in for the one due next: the rest keep their times,
  // and a second holds as many passes as without the key.
  EXPECT_EQ(read[1].at, At(264ms));
  EXPECT_EQ(passes.size(), 125u);
}

TEST_F(Machine, KeysAreReadOnePassEachInTheOrderTheyArrived) {
  fake_->ArriveKey(100ms, 'a');
  fake_->ArriveKey(100ms, 'b');
  fake_->ArriveKey(103ms, 'c');
  const auto passes = RunPasses(300ms);
  std::vector<std::pair<char, double>> read;
  for (const Pass& p : passes)
    if (p.key != 1) read.push_back({static_cast<char>(p.key), MsOf(p.at)});
  // The first ends the wait at its arrival; the others are read in the
  // passes after it, which come due on the schedule.
  const std::vector<std::pair<char, double>> want = {{'a', 100}, {'b', 112}, {'c', 120}};
  EXPECT_EQ(read, want);
}

TEST_F(Machine, AKeyDoesNotCutShortAWaitTheGameDidNotPollForIt) {
  // A pause of an animation, after the key that started it was read: a key
  // arriving meanwhile waits for its end.
  fake_->ArriveKey(5ms, 'x');
  fake_->ArriveKey(200ms, 'y');
  ASSERT_FALSE(m_->KeyPressed());
  m_->Delay(8);  // cut short at 5 ms
  EXPECT_EQ(m_->PassTime(), At(5ms));
  ASSERT_TRUE(m_->KeyPressed());
  EXPECT_EQ(m_->ReadKey(), 'x');
  m_->Delay(444);
  EXPECT_EQ(m_->PassTime(), At(8ms + 444ms));
  EXPECT_TRUE(m_->KeyPressed());
}

// A key that came during a wait nobody polled for is read when that wait
// ends, and the machine wakes then for it, not at its next look.
TEST_F(Machine, AKeyWaitingForTheNextPassWakesTheMachineWhenThatPassIsDue) {
  fake_->ArriveKey(100ms, 'a');
  fake_->ArriveKey(103ms, 'b');
  const auto passes = RunPasses(300ms);
  const auto b = std::find_if(passes.begin(), passes.end(), [](const Pass& p) { return p.key == 'b'; });
  ASSERT_NE(b, passes.end());
  EXPECT_EQ(b->at, At(112ms));
  // The machine was awake at 112 ms to run it.
  EXPECT_TRUE(std::any_of(fake_->slept.begin(), fake_->slept.end(),
                          [](const FakeBackend::Slept& s) { return s.woke == At(112ms); }));
}

TEST_F(Machine, AFrameIsShownWhenThePictureChangedAndOnlyThen) {
  Graphics& gfx = m_->Gfx();
  ASSERT_EQ(m_->InitGraph(), 0);
  ASSERT_EQ(fake_->frames.size(), 1u);  // the whole black screen
  EXPECT_EQ(fake_->frames[0].rect, (PixelRect{0, 0, 640, 480}));
  // Changes at 300 ms and 1 s (the second one redrawn as it already is at
  // 1.5 s, which changes nothing).
  RunPasses(2s, [&](const Pass& p) {
    if (p.at == At(296ms)) gfx.PutPixel(10, 20, 15);
    if (p.at == At(1000ms)) gfx.PutPixel(30, 40, 9);
    if (p.at == At(1496ms)) gfx.PutPixel(30, 40, 9);
  });
  ASSERT_EQ(fake_->frames.size(), 3u);
  EXPECT_EQ(fake_->frames[1].rect, (PixelRect{10, 20, 1, 1}));
  EXPECT_EQ(fake_->frames[2].rect, (PixelRect{30, 40, 1, 1}));
  // Each within about a tenth of a second of its change.
  EXPECT_GE(fake_->frames[1].at, At(296ms));
  EXPECT_LE(fake_->frames[1].at, At(296ms) + RealTimeMachine::kIdleWake + 8ms);
  EXPECT_GE(fake_->frames[2].at, At(1000ms));
  EXPECT_LE(fake_->frames[2].at, At(1000ms) + RealTimeMachine::kIdleWake + 8ms);
}

// Of a changed box, only the rows that look different go out, in bands:
// here a pixel near the top and a line far below it change together.
TEST_F(Machine, OnlyTheRowsThatChangedAreShown) {
  Graphics& gfx = m_->Gfx();
  ASSERT_EQ(m_->InitGraph(), 0);
  RunPasses(300ms, [&](const Pass& p) {
    if (p.at != At(40ms)) return;
    gfx.PutPixel(5, 10, 15);
    gfx.SetColor(9);
    gfx.Line(0, 300, 200, 300);
    gfx.PutPixel(7, 12, 15);
  });
  ASSERT_EQ(fake_->frames.size(), 3u);
  EXPECT_EQ(fake_->frames[1].rect, (PixelRect{0, 10, 201, 3}));
  EXPECT_EQ(fake_->frames[2].rect, (PixelRect{0, 300, 201, 1}));
  EXPECT_EQ(fake_->frames[1].at, fake_->frames[2].at);
  EXPECT_EQ(m_->Tally().frames, 2);
}

TEST_F(Machine, AnimationsShowAtMostSixtyFramesASecondWakingOncePerFrame) {
  Graphics& gfx = m_->Gfx();
  ASSERT_EQ(m_->InitGraph(), 0);
  // Every pass changes the picture.
  int n = 0;
  RunPasses(1s, [&](const Pass&) { Animate(gfx, n); });
  const auto& f = fake_->frames;
  ASSERT_GE(f.size(), 50u);
  EXPECT_LE(f.size(), 61u);
  for (std::size_t i = 2; i < f.size(); ++i)
    EXPECT_GE(f[i].at - f[i - 1].at, RealTimeMachine::kFrameInterval);
  EXPECT_LE(fake_->slept.size(), f.size() + 1);
}

TEST_F(Machine, TheFirstFrameAfterAKeyIsNotHeldByTheFrameRate) {
  Graphics& gfx = m_->Gfx();
  ASSERT_EQ(m_->InitGraph(), 0);
  fake_->ArriveKey(505ms, 'f');
  int n = 0;
  RunPasses(1s, [&](const Pass& p) {
    // An animation runs; the key's answer draws elsewhere.
    Animate(gfx, n);
    if (p.key == 'f') gfx.PutPixel(100, 100, 14);
  });
  const auto answer = std::find_if(fake_->frames.begin() + 1, fake_->frames.end(),
                                   [](const FakeBackend::Frame& f) { return f.rect.y + f.rect.h > 100; });
  ASSERT_NE(answer, fake_->frames.end());
  EXPECT_EQ(answer->at, At(505ms));
  MachineTime before = kStart, after = MachineTime::max();
  for (const auto& f : fake_->frames) {
    if (f.at < answer->at) before = std::max(before, f.at);
    if (f.at > answer->at) after = std::min(after, f.at);
  }
  EXPECT_LT(answer->at - before, RealTimeMachine::kFrameInterval);
  // The frame after it keeps the pace again.
  EXPECT_GE(after - answer->at, RealTimeMachine::kFrameInterval);
}

TEST_F(Machine, HiddenTimeStandsStill) {
  Graphics& gfx = m_->Gfx();
  ASSERT_EQ(m_->InitGraph(), 0);
  fake_->Arrive(100ms, InputEvent::Kind::Hidden);
  fake_->Arrive(5100ms, InputEvent::Kind::Shown);
  const int start = Hundredths(m_->GetTime());
  const auto passes = RunPasses(1s, [&](const Pass& p) {
    if (p.at == At(96ms)) gfx.PutPixel(1, 1, 15);
  });
  // A second of passes, on their schedule, though six went by.
  ASSERT_EQ(passes.size(), 125u);
  for (std::size_t i = 1; i < passes.size(); ++i) EXPECT_EQ(passes[i].at - passes[i - 1].at, 8ms);
  EXPECT_EQ(Hundredths(m_->GetTime()) - start, 100);
  // While hidden it neither showed anything nor woke; shown, it showed the whole picture.
  const auto hidden = std::find_if(fake_->slept.begin(), fake_->slept.end(),
                                   [](const FakeBackend::Slept& s) { return s.woke == At(5100ms); });
  ASSERT_NE(hidden, fake_->slept.end());
  EXPECT_EQ(hidden->until, MachineTime::max());
  for (const auto& f : fake_->frames) EXPECT_FALSE(f.at > At(100ms) && f.at < At(5100ms));
  const auto shown = std::find_if(fake_->frames.begin(), fake_->frames.end(),
                                  [](const FakeBackend::Frame& f) { return f.at >= At(5100ms); });
  ASSERT_NE(shown, fake_->frames.end());
  EXPECT_EQ(shown->rect, (PixelRect{0, 0, 640, 480}));
}

TEST_F(Machine, AStalledMachineGoesOnFromNowInsteadOfRunningEveryPass) {
  RunPasses(100ms);
  fake_->Stall(5s);
  const MachineTime before = m_->PassTime();
  const auto passes = RunPasses(5300ms);
  // It goes on from the stall's end, a pass at a time.
  ASSERT_FALSE(passes.empty());
  EXPECT_GE(passes[1].at - before, 5s);
  EXPECT_LT(passes.size(), 40u);
}

// The level's clock moves the time bar every few hundred milliseconds and
// says when: the machine sleeps until then, wakes once for each change, and
// runs every pass, each at its own time, even when that sleep is longer than
// a stall. A change a pass later than said comes in the same wake.
TEST_F(Machine, APictureSaidToStayStillIsSleptThroughUntilItCanChange) {
  ASSERT_EQ(m_->InitGraph(), 0);
  const auto passes = RunClockedPasses(2s, 400ms, {}, 1200ms);
  ASSERT_EQ(passes.size(), 250u);
  for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i].at, At(8ms * static_cast<int>(i))) << i;
  // The whole screen first, then each change within a frame of its pass.
  ASSERT_EQ(fake_->frames.size(), 5u);
  for (std::size_t i = 1; i < fake_->frames.size(); ++i) {
    const MachineTime change = At(400ms * static_cast<int>(i) + (i == 3 ? 8ms : 0ms));
    EXPECT_GE(fake_->frames[i].at, change) << "frame " << i;
    EXPECT_LE(fake_->frames[i].at, change + RealTimeMachine::kFrameInterval) << "frame " << i;
  }
  EXPECT_EQ(fake_->slept.size(), 5u);
}

TEST_F(Machine, WhatEndsAStillPictureEarly) {
  ASSERT_EQ(m_->InitGraph(), 0);
  // A key arriving mid-sleep is read by the pass at its arrival.
  fake_->ArriveKey(250ms + 500us, 'f');
  // Two keys at once: the second waits in the buffer, and the machine wakes
  // for the very next pass to read it.
  fake_->ArriveKey(500ms, 'a');
  fake_->ArriveKey(500ms, 'b');
  // The sound device closes at its time.
  m_->SoundSwitched(true);
  m_->SoundSwitched(false);
  const auto passes = RunClockedPasses(1200ms, 1s);
  std::vector<std::pair<char, double>> read;
  for (const Pass& p : passes)
    if (p.key != 1) read.push_back({static_cast<char>(p.key), MsOf(p.at)});
  const std::vector<std::pair<char, double>> want = {{'f', 250.5}, {'a', 500}, {'b', 512}};
  EXPECT_EQ(read, want);
  EXPECT_TRUE(std::any_of(fake_->slept.begin(), fake_->slept.end(),
                          [](const FakeBackend::Slept& s) { return s.woke == At(512ms); }));
  ASSERT_TRUE(fake_->closed_at);
  EXPECT_EQ(*fake_->closed_at, At(RealTimeMachine::kAudioTail));
  // Otherwise still: the next wake after the keys is for the change at 1 s.
  const auto woke = std::find_if(fake_->slept.begin(), fake_->slept.end(),
                                 [](const FakeBackend::Slept& s) { return s.woke > At(512ms); });
  ASSERT_NE(woke, fake_->slept.end());
  EXPECT_EQ(woke->woke, At(1s) + RealTimeMachine::kFrameInterval);
}

TEST_F(Machine, AMachineStalledInAStillPictureGoesOnFromNow) {
  const auto passes = RunClockedPasses(3s, 400ms, [&](const Pass& p) {
    if (p.at == At(400ms)) fake_->oversleep = 2s;
  });
  // The sleep after the change at 400 ms, meant to end about 800 ms, ended
  // 2 s later: the passes due in between were held up, and the game goes on
  // from there.
  const auto gap = std::adjacent_find(passes.begin(), passes.end(),
                                      [](const Pass& a, const Pass& b) { return b.at - a.at > 8ms; });
  ASSERT_NE(gap, passes.end());
  const auto stalled = std::find_if(fake_->slept.begin(), fake_->slept.end(),
                                    [](const FakeBackend::Slept& s) { return s.woke - s.until == 2s; });
  ASSERT_NE(stalled, fake_->slept.end());
  EXPECT_GT(stalled->until, At(800ms));
  EXPECT_EQ(gap[1].at, stalled->woke);
  EXPECT_LT(passes.size(), 150u);
}

TEST_F(Machine, TonesAreStampedWithTheirPassesTimesAndWatchedAsTheySound) {
  m_->SoundSwitched(true);
  ASSERT_TRUE(fake_->audio_open);
  RunPasses(200ms);
  const MachineTime due = m_->PassTime();
  m_->Sound(100);
  m_->Delay(25);
  m_->NoSound();
  ASSERT_EQ(fake_->tones.size(), 2u);
  const double due_ms = std::chrono::duration<double, std::milli>(due.time_since_epoch()).count();
  EXPECT_DOUBLE_EQ(fake_->tones[0].at_ms, due_ms);
  EXPECT_EQ(fake_->tones[0].hz, 100);
  EXPECT_DOUBLE_EQ(fake_->tones[1].at_ms - fake_->tones[0].at_ms, 25.0);
  EXPECT_EQ(fake_->tones[1].hz, 0);
  // While it sounded, the machine woke at the end of its 25 ms, not at its
  // next look a tenth of a second on.
  EXPECT_EQ(fake_->slept.back().until, due + 25ms);
  EXPECT_EQ(m_->PassTime(), due + 25ms);
}

TEST_F(Machine, TheSoundDeviceOpensWithSoundAndClosesAfterItsLastTone) {
  m_->Sound(400);  // sound off: nothing to play it on
  m_->NoSound();
  EXPECT_EQ(fake_->opened, 0);
  EXPECT_TRUE(fake_->tones.empty());
  m_->SoundSwitched(true);
  EXPECT_TRUE(fake_->audio_open);
  m_->Sound(100);
  m_->Delay(250);
  m_->NoSound();
  const MachineTime last = m_->PassTime();
  m_->SoundSwitched(false);
  EXPECT_TRUE(fake_->audio_open);  // the buzz is still to be heard
  RunPasses(1s);
  EXPECT_FALSE(fake_->audio_open);
  ASSERT_TRUE(fake_->closed_at);
  EXPECT_GE(*fake_->closed_at, last + RealTimeMachine::kAudioTail);
  EXPECT_LE(*fake_->closed_at, last + RealTimeMachine::kAudioTail + RealTimeMachine::kIdleWake + 8ms);
  // On and off again before the device closed keeps it open, until it has
  // rested with no tone to play.
  m_->SoundSwitched(true);
  const MachineTime on = m_->PassTime();
  m_->SoundSwitched(false);
  m_->SoundSwitched(true);
  RunPasses(3s);
  EXPECT_EQ(fake_->opened, 2);
  EXPECT_FALSE(fake_->audio_open);
  ASSERT_TRUE(fake_->closed_at);
  EXPECT_GE(*fake_->closed_at, on + RealTimeMachine::kAudioRest);
  EXPECT_LE(*fake_->closed_at, on + RealTimeMachine::kAudioRest + 8ms);
}

// With sound on the device still plays only when there is something to
// play: it closes a little after a tone and opens again for the next, which
// is stamped just as it would be on a device open all along.
TEST_F(Machine, WithSoundOnTheDeviceRestsBetweenTonesAndEachToneKeepsItsStamp) {
  m_->SoundSwitched(true);
  ASSERT_EQ(fake_->opened, 1);
  std::vector<MachineTime> clicks;
  const std::vector<Duration> when = {3s, 3300ms, 6s};
  RunPasses(8s, [&](const Pass& p) {
    if (clicks.size() == when.size() || p.at < At(when[clicks.size()])) return;
    clicks.push_back(m_->PassTime());
    m_->Sound(400);
    EXPECT_TRUE(fake_->audio_open);
    m_->Delay(4);
    m_->NoSound();
  });
  ASSERT_EQ(clicks.size(), 3u);
  // Closed a second after switching on, open for the two clicks close
  // together, closed, and open again for the last.
  EXPECT_EQ(fake_->opened, 3);
  EXPECT_FALSE(fake_->audio_open);
  ASSERT_TRUE(fake_->closed_at);
  EXPECT_GE(*fake_->closed_at, clicks[2] + 4ms + RealTimeMachine::kAudioRest);
  EXPECT_LE(*fake_->closed_at, clicks[2] + 4ms + RealTimeMachine::kAudioRest + 8ms);
  std::vector<std::pair<double, int>> tones, want;
  for (const auto& t : fake_->tones) tones.push_back({t.at_ms, t.hz});
  for (MachineTime c : clicks) {
    const double ms = std::chrono::duration<double, std::milli>(c.time_since_epoch()).count();
    want.push_back({ms, 400});
    want.push_back({ms + 4, 0});
  }
  EXPECT_EQ(tones, want);
}

// Hidden, the device holds a tone still where it is; with nothing left to
// play it closes at once (paused, it would still wake its thread), and the
// next tone opens it again.
TEST_F(Machine, HiddenWithNothingToPlayTheDeviceCloses) {
  fake_->Arrive(300ms, InputEvent::Kind::Hidden);
  fake_->Arrive(2s, InputEvent::Kind::Shown);
  m_->SoundSwitched(true);
  std::vector<Duration> clicks = {100ms, 1300ms};  // game time: the second after being shown
  RunPasses(1500ms, [&](const Pass& p) {
    if (clicks.empty() || p.at < At(clicks.front())) return;
    clicks.erase(clicks.begin());
    m_->Sound(400);
    m_->Delay(4);
    m_->NoSound();
  });
  ASSERT_TRUE(fake_->closed_at);
  EXPECT_EQ(*fake_->closed_at, At(300ms));
  EXPECT_EQ(fake_->opened, 2);
  EXPECT_EQ(fake_->tones.size(), 4u);
  // A tone sounding when the game is hidden is held where it is (the game
  // then sleeps until it is shown, which here it never is).
  fake_->Arrive(std::max(fake_->Now(), m_->PassTimeReal()) - kStart + 10ms, InputEvent::Kind::Hidden);
  m_->Sound(100);
  EXPECT_THROW(m_->Delay(250), NothingLeft);
  EXPECT_TRUE(fake_->audio_open);
  EXPECT_TRUE(fake_->audio_paused);
  EXPECT_EQ(fake_->opened, 2);
}

TEST_F(Machine, WithoutADeviceThePlayerIsToldOnceWhenSoundGoesOn) {
  fake_->audio_device = false;
  testing::internal::CaptureStderr();
  RunPasses(100ms);
  m_->SoundSwitched(true);
  m_->Sound(400);
  m_->NoSound();
  m_->SoundSwitched(false);
  m_->SoundSwitched(true);
  // The line goes to the backend's console, as every console line does.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(fake_->console, std::vector<std::string>{"Pipelink: no sound (no device here)"});
  EXPECT_EQ(fake_->opened, 2);
  EXPECT_TRUE(fake_->tones.empty());
}

TEST(MachineDrawing, DrawingTimeIsSleptOffAsItIsWatchedAndAbsorbedWhenBehind) {
  auto fake = std::make_unique<FakeBackend>();
  FakeBackend& b = *fake;
  RealTimeMachine m(std::move(fake));
  Graphics& gfx = m.Gfx();
  ASSERT_EQ(m.InitGraph(), 0);
  // Ten full-screen bars, about 185 ms of drawing, on time: the machine
  // sleeps it off, showing the picture a frame at a time meanwhile.
  const MachineTime start = m.PassTime();
  for (int i = 0; i < 10; ++i) {
    gfx.SetFillStyle(1, i % 2 ? 15 : 0);
    gfx.Bar(0, 0, 639, 479);
  }
  m.Delay(0);
  const Duration drawn = m.PassTime() - start;
  EXPECT_GE(drawn, 180ms);
  EXPECT_GE(b.Now() - start, drawn - RealTimeMachine::kFrameInterval);
  EXPECT_GE(b.frames.size(), 8u);
  // The same drawing in passes that run behind the clock takes no sleep.
  b.Stall(200ms);
  const std::size_t sleeps = b.slept.size();
  const MachineTime behind = m.PassTime();
  gfx.SetFillStyle(1, 3);
  gfx.Bar(0, 0, 639, 479);
  m.Delay(0);
  EXPECT_GT(m.PassTime() - behind, 15ms);
  for (std::size_t i = sleeps; i < b.slept.size(); ++i) EXPECT_LE(b.slept[i].until, b.slept[i].from);
}

// ---- The mouse and fingers ------------------------------------------------

RawPointer Raw(RawPointer::What what, double x, double y, std::int64_t finger = 0) {
  RawPointer p;
  p.what = what;
  p.x = x;
  p.y = y;
  p.finger = finger;
  p.slop = what >= RawPointer::What::TouchDown ? 8 : 4;
  return p;
}

// Gestures as the play loop reads them: a key first, else one gesture.
struct Read {
  MachineTime at;
  std::uint8_t key;  // 1: none
  std::optional<PointerCommand> gesture;
};
std::vector<Read> ReadPasses(RealTimeMachine& m, Duration until) {
  std::vector<Read> out;
  while (m.PassTime() < At(until)) {
    m.GetTime();
    Read r{m.PassTime(), 1, std::nullopt};
    if (m.KeyPressed())
      r.key = m.ReadKey();
    else
      r.gesture = m.ReadPointer();
    if (r.key != 1 || r.gesture) out.push_back(r);
    m.Delay(8);
  }
  return out;
}

TEST_F(Machine, AClickIsReadByThePassAtTheButtonsReleaseAfterAKeyBeforeIt) {
  using W = RawPointer::What;
  fake_->ArrivePointer(100ms, Raw(W::MouseDown, 100.5, 200.5));
  fake_->ArriveKey(101ms, 'x');
  fake_->ArrivePointer(150ms + 500us, Raw(W::MouseUp, 101, 201));
  const auto read = ReadPasses(*m_, 300ms);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].key, 'x');
  EXPECT_EQ(read[0].at, At(101ms));
  EXPECT_EQ(read[1].gesture, PointerCommand::At(PointerCommand::Kind::Click, 100, 200));
  EXPECT_EQ(read[1].at, At(150ms + 500us)) << "the machine woke for it, as for a key";
}

TEST_F(Machine, AFingerHeldStillAimsWhileDownAndTheLiftTapsThere) {
  using W = RawPointer::What;
  fake_->ArrivePointer(100ms, Raw(W::TouchDown, 50, 60, 7));
  fake_->ArrivePointer(2s, Raw(W::TouchUp, 50, 60, 7));
  EXPECT_TRUE(ReadPasses(*m_, 260ms).empty()) << "a hold gives nothing by itself";
  EXPECT_EQ(m_->PointerAim(), (ScreenPixel{50, 60}));
  const auto read = ReadPasses(*m_, 3s);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].gesture, PointerCommand::At(PointerCommand::Kind::Tap, 50, 60));
  EXPECT_GE(read[0].at, At(2s));
  EXPECT_LE(read[0].at, At(2s + 8ms));
  EXPECT_FALSE(m_->PointerAim());
}

TEST_F(Machine, ADragPastItsSlopComesAsOneStretchAndNoTap) {
  using W = RawPointer::What;
  fake_->ArrivePointer(100ms, Raw(W::TouchDown, 100, 100, 1));
  fake_->ArrivePointer(110ms, Raw(W::TouchMove, 100, 120, 1));
  fake_->ArrivePointer(111ms, Raw(W::TouchMove, 100, 150, 1));
  fake_->ArrivePointer(112ms, Raw(W::TouchUp, 100, 170, 1));
  const auto read = ReadPasses(*m_, 300ms);
  ASSERT_GE(read.size(), 1u);
  int dragged = 0;
  for (const Read& r : read) {
    ASSERT_TRUE(r.gesture);
    ASSERT_EQ(r.gesture->kind, PointerCommand::Kind::Drag);
    dragged += r.gesture->y - r.gesture->from_y;
  }
  EXPECT_EQ(dragged, 70);
  EXPECT_TRUE(read[0].gesture->begins);
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

// The same backend, declaring its clock virtual: the headless machine's.
class VirtualFake : public FakeBackend {
 public:
  bool VirtualTime() const override { return true; }
};

// In virtual time the machine wakes at every pass's due time and never
// later, even where a real clock would sleep through a still picture; the
// passes' times are the same.
TEST_F(Machine, InVirtualTimeEveryWaitEndsAtItsDueTimeAndNoLater) {
  auto fake = std::make_unique<VirtualFake>();
  fake_ = fake.get();
  m_ = std::make_unique<RealTimeMachine>(std::move(fake), MachineOptions{.instant_drawing = true});
  ASSERT_EQ(m_->InitGraph(), 0);
  const auto passes = RunClockedPasses(2s, 400ms, {}, 1200ms);
  ASSERT_EQ(passes.size(), 250u);
  for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i].at, At(8ms * static_cast<int>(i))) << i;
  for (const FakeBackend::Slept& s : fake_->slept) EXPECT_EQ(s.woke, s.until);
  EXPECT_EQ(fake_->slept.size(), passes.size()) << "one sleep a wait";
  EXPECT_EQ(fake_->frames.size(), 1u) << "only the whole screen at the start: no frames are paced";
}

TEST(MachineDrawing, InVirtualTimeDrawingIsSleptOffAsItIsSpent) {
  auto fake = std::make_unique<VirtualFake>();
  FakeBackend& b = *fake;
  RealTimeMachine m(std::move(fake));
  Graphics& gfx = m.Gfx();
  ASSERT_EQ(m.InitGraph(), 0);
  const MachineTime start = m.PassTime();
  gfx.SetFillStyle(1, 15);
  gfx.Bar(0, 0, 639, 479);  // about 18 ms
  // Without a wait yet, the clock has come as far as the drawing.
  EXPECT_GT(b.Now() - start, 15ms);
  EXPECT_EQ(b.Now(), m.PassTime());
  // A key that came meanwhile waits in the buffer for the next look.
  b.ArriveKey(b.Now() - start + 1ms, 'k');
  gfx.Bar(0, 0, 639, 479);
  EXPECT_TRUE(m.KeyPressed());
}

}  // namespace
}  // namespace pipelink
