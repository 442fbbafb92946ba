// The SDL machine itself, with SDL's invisible video driver (asked for by
// name, so allowed) and its disk audio driver, which writes what the speaker
// plays to a file in real time.
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace pipelink {
namespace {

using Clock = std::chrono::steady_clock;

class SdlMachine : public testing::Test {
 protected:
  void SetUp() override {
    audio_file_ =
        std::filesystem::temp_directory_path() / ("pipelink-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio_file_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove(audio_file_); }

  std::vector<std::int16_t> Played() const {
    std::ifstream in(audio_file_, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
  }

  std::filesystem::path audio_file_;
};

TEST_F(SdlMachine, ClickReachesTheDeviceAt176Samples) {
  {
    SdlPlatform p;
    ASSERT_EQ(p.InitGraph(), 0) << p.GraphErrorMsg(1);
    p.Delay(100);
    p.Sound(400);
    p.Delay(4);
    p.NoSound();
    p.Delay(300);
  }
  const auto s = Played();
  ASSERT_GT(s.size(), 44100u / 10);
  std::size_t first = 0;
  while (first < s.size() && s[first] == 0) ++first;
  ASSERT_LT(first, s.size()) << "no sound reached the device";
  EXPECT_GT(s[first], 0);  // the wave starts high
  std::size_t end = first;
  while (end < s.size() && s[end] != 0) ++end;
  EXPECT_NEAR(static_cast<double>(end - first), 176, 1);
  for (std::size_t i = end; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST_F(SdlMachine, DelayKeepsItsScheduleWithoutAWindow) {
  SdlPlatform p;  // before graphics start, as the start-up wait is
  p.Delay(0);
  const auto start = Clock::now();
  for (int i = 0; i < 500; ++i) p.Delay(1);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // Never short; long only by one wake-up's lateness, or by a resync if the
  // machine stalled for more than 50 ms.
  EXPECT_GE(took, 500);
  EXPECT_LT(took, 700);
}

TEST_F(SdlMachine, TimeOfDayHasHundredths) {
  SdlPlatform p;
  const TimeOfDay t = p.GetTime();
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  EXPECT_LE(t.second, 60);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  // The hundredths move within a tenth of a second.
  bool moved = false;
  for (int i = 0; i < 20 && !moved; ++i) {
    p.Delay(10);
    moved = p.GetTime().hundredths != t.hundredths;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace pipelink
