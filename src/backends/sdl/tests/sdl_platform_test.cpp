// The SDL machine itself, with SDL's invisible video driver (asked for by
// name, so allowed) and its disk audio driver, which writes what the speaker
// plays to a file in real time.
#include "backends/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/rng.h"
#include "support/scratch_folder.h"

namespace pipelink {
namespace {

using Clock = std::chrono::steady_clock;

class SdlMachine : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio_file_.c_str(), 1);
  }

  // Where the first sound in the samples starts, and where it ends.
  struct Heard {
    std::size_t first = 0, end = 0;
  };
  static Heard FirstSound(const std::vector<std::int16_t>& s) {
    Heard h;
    while (h.first < s.size() && s[h.first] == 0) ++h.first;
    h.end = h.first;
    while (h.end < s.size() && s[h.end] != 0) ++h.end;
    return h;
  }
  std::vector<std::int16_t> Played() const {
    std::ifstream in(audio_file_, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
  }

  test::ScratchFolder scratch_{"pipelink-sdl"};
  std::string audio_file_ = scratch_ / "audio.raw";
};

TEST_F(SdlMachine, ClickReachesTheDeviceAt176Samples) {
  {
    SdlPlatform p;
    ASSERT_EQ(p.InitGraph(), 0) << p.GraphErrorMsg(1);
    p.SoundSwitched(true);
    p.Delay(100);
    p.Sound(400);
    p.Delay(4);
    p.NoSound();
    p.Delay(300);
  }
  const auto s = Played();
  ASSERT_GT(s.size(), 44100u / 10);
  const auto [first, end] = FirstSound(s);
  ASSERT_LT(first, s.size()) << "no sound reached the device";
  EXPECT_GT(s[first], 0);  // the wave starts high
  EXPECT_NEAR(static_cast<double>(end - first), 176, 1);
  for (std::size_t i = end; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The drawing between waits, here busy time on the real clock.
void Work(Clock::duration d) {
  const auto end = Clock::now() + d;
  while (Clock::now() < end) {
  }
}

// The machine's waits on the real clock. The schedule's rules, and the
// machine core's, are their own tests', exact in virtual time; here only
// what a loaded machine cannot break: it makes waits end late, never early.
// These run alone (see CMakeLists.txt).
using SdlMachineTiming = SdlMachine;

TEST_F(SdlMachineTiming, NoWaitEndsBeforeTheScheduleSays) {
  // The clock is read before the schedule takes its start (the machine's
  // making), so the k-th wait of 1 ms is due no sooner than k ms after it,
  // whatever the work between waits and however late each wake-up.
  const auto start = Clock::now();
  SdlPlatform p;  // before graphics start, as the start-up wait is
  p.Delay(0);
  for (int k = 1; k <= 200; ++k) {
    Work(std::chrono::microseconds(500));
    p.Delay(1);
    ASSERT_GE(MsSince(start), k) << "wait " << k;
  }
  p.Delay(300);
  EXPECT_GE(MsSince(start), 500);
}

// Hundredths of the day, for times a few seconds apart on the same day.
int Hundredths(const TimeOfDay& t) { return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths; }

TimeOfDay WallClock() { return LocalTimeOfDay(std::chrono::system_clock::now()); }

// The time of day is the wall clock's as it read when the pass being run
// was due: never ahead of it, and not before the waits so far have passed.
TEST_F(SdlMachine, TimeOfDayIsTheLocalWallClockWhenThePassWasDue) {
  const int start = Hundredths(WallClock());
  SdlPlatform p;
  for (int i = 1; i <= 5; ++i) {
    p.Delay(37);
    const int got = Hundredths(p.GetTime());
    const int after = Hundredths(WallClock());
    if (after < start) return;  // midnight in between
    EXPECT_GE(got, start + (37 * i) / 10) << "wait " << i;
    EXPECT_LE(got, after) << "wait " << i;
  }
}

// The sound device is never open while the game's sound is off: the disk
// driver makes its file when the device opens and stops writing when it
// closes, once the last tone has had its time.
TEST_F(SdlMachine, TheSoundDeviceIsOpenOnlyWhileSoundIsOn) {
  SdlPlatform p;
  ASSERT_EQ(p.InitGraph(), 0) << p.GraphErrorMsg(1);
  p.Delay(200);
  EXPECT_FALSE(std::filesystem::exists(audio_file_)) << "open before sound went on";
  p.SoundSwitched(true);
  p.Sound(400);
  p.Delay(4);
  p.NoSound();
  p.Delay(200);
  ASSERT_TRUE(std::filesystem::exists(audio_file_));
  p.SoundSwitched(false);
  p.Delay(400);
  const auto closed = std::filesystem::file_size(audio_file_);
  p.Delay(300);
  EXPECT_EQ(std::filesystem::file_size(audio_file_), closed) << "still playing after sound went off";
  // The click was heard to its end before the device closed.
  const auto s = Played();
  const auto [first, end] = FirstSound(s);
  EXPECT_NEAR(static_cast<double>(end - first), 176, 1);
}

// With sound on the device plays only when there is something to play: it
// stops a while after switching on with no tone, and the next tone opens it
// again (the disk driver starts its file anew), to be heard whole, the
// speaker's latency after the device's first sample.
TEST_F(SdlMachine, WithSoundOnTheDeviceRestsUntilTheNextTone) {
  SdlPlatform p;
  ASSERT_EQ(p.InitGraph(), 0) << p.GraphErrorMsg(1);
  p.SoundSwitched(true);
  p.Delay(1400);
  ASSERT_TRUE(std::filesystem::exists(audio_file_));
  const auto rested = std::filesystem::file_size(audio_file_);
  p.Delay(300);
  EXPECT_EQ(std::filesystem::file_size(audio_file_), rested) << "still playing with no tone";
  p.Sound(400);
  p.Delay(4);
  p.NoSound();
  p.Delay(300);
  const auto s = Played();
  const auto [first, end] = FirstSound(s);
  EXPECT_NEAR(static_cast<double>(end - first), 176, 1);
  // 50 ms of latency, less whatever the device took to ask for its first
  // samples: placed where its stamp says, not wherever the device stood.
  EXPECT_LE(first, 2205u);
  EXPECT_GT(first, 0u);
}

TEST_F(SdlMachine, ASeededRunTakesItsSeedFirstAndTheSameValuesAfter) {
  SdlOptions seeded;
  seeded.seeded = true;
  seeded.seed = 1234;
  SdlPlatform a(seeded), b(seeded);
  EXPECT_EQ(a.RandomizeSeed(), 1234u);
  EXPECT_EQ(b.RandomizeSeed(), 1234u);
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t next = a.RandomizeSeed();
    EXPECT_NE(next, 1234u);
    EXPECT_EQ(b.RandomizeSeed(), next);
  }
  seeded.seed = 1235;
  SdlPlatform other(seeded);
  other.RandomizeSeed();
  seeded.seed = 1234;
  SdlPlatform again(seeded);
  again.RandomizeSeed();
  EXPECT_NE(other.RandomizeSeed(), again.RandomizeSeed());
}

// The window and pipelink-replay play the same boards for a seed.
TEST_F(SdlMachine, ASeededRunHandsOutTheHeadlessMachinesSeeds) {
  SdlOptions seeded;
  seeded.seeded = true;
  seeded.seed = 77;
  SdlPlatform window(seeded);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window.RandomizeSeed(), SeedForRandomize(77, i)) << "call " << i;
}

// Drawing takes the modelled time in the real machine too (at least that
// long: the machine sleeps it off), and none with --instant-drawing.
TEST_F(SdlMachine, DrawingTakesItsModelledTimeUnlessInstant) {
  SdlPlatform modelled;
  Graphics& gfx = modelled.Gfx();
  ASSERT_NE(gfx.GetDrawingClock(), nullptr);
  const std::int64_t before = gfx.ModelledNs();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {  // 10 full-screen bars, about 185 ms
    gfx.SetFillStyle(1, i % 2 ? 15 : 0);
    gfx.Bar(0, 0, 639, 479);
  }
  modelled.Delay(0);
  const double spentMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double modelledMs = static_cast<double>(gfx.ModelledNs() - before) / 1e6;
  ASSERT_GT(modelledMs, 100.0);
  // Less than a frame of it may be left to the next wait.
  EXPECT_GE(spentMs, modelledMs - 17.0);

  SdlOptions instant_drawing;
  instant_drawing.instant_drawing = true;
  SdlPlatform instant(instant_drawing);
  EXPECT_EQ(instant.Gfx().GetDrawingClock(), nullptr);
}

}  // namespace
}  // namespace pipelink
