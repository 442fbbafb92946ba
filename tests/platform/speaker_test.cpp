#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pipelink {
namespace {

constexpr double kSamplesPerMs = ToneRenderer::kRate / 1000.0;

// Renders events (all known up front) in buffers of the given size.
std::vector<std::int16_t> Render(const std::vector<ToneEvent>& events, int buffer, int total) {
  ToneRenderer r;
  for (const ToneEvent& e : events) r.Add(e, 0);
  std::vector<std::int16_t> out(total);
  for (int at = 0; at < total; at += buffer) r.Render(out.data() + at, std::min(buffer, total - at));
  return out;
}

int Sounding(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (std::int16_t v : s) n += v != 0;
  return n;
}

// Where the wave goes from low (or silent) to high.
std::vector<int> RisingEdges(const std::vector<std::int16_t>& s) {
  std::vector<int> edges;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] > 0 && s[i - 1] <= 0) edges.push_back(static_cast<int>(i));
  return edges;
}

const int kBufferSizes[] = {1, 64, 441, 512, 1000, 4096};

TEST(Speaker, FourMillisecondClickIs176SamplesWhateverTheBuffers) {
  for (int buffer : kBufferSizes) {
    // 1000.3 ms: the click does not start on a whole sample.
    const auto s = Render({{1000.3, 400}, {1004.3, 0}}, buffer, 50'000);
    EXPECT_NEAR(Sounding(s), 176, 1) << "buffer " << buffer;
    // Nothing before it, nothing after it.
    const int first = static_cast<int>(1000.3 * kSamplesPerMs);
    for (int i = 0; i < first - 1; ++i) ASSERT_EQ(s[i], 0) << "buffer " << buffer;
    for (int i = first + 180; i < 50'000; ++i) ASSERT_EQ(s[i], 0) << "buffer " << buffer;
  }
}

TEST(Speaker, SquareWaveHasTheAskedPeriod) {
  const auto s = Render({{0, 400}, {1000, 0}}, 512, 50'000);
  const std::vector<int> edges = RisingEdges(s);
  ASSERT_EQ(edges.size(), 399u);  // 400 periods, the first starting high
  for (std::size_t i = 1; i < edges.size(); ++i) {
    const int gap = edges[i] - edges[i - 1];
    EXPECT_TRUE(gap == 110 || gap == 111) << gap;
  }
  EXPECT_NEAR((edges.back() - edges.front()) / double(edges.size() - 1), 44100.0 / 400, 0.01);
  // Half high, half low.
  int high = 0;
  for (int i = 0; i < 44100; ++i) high += s[i] > 0;
  EXPECT_NEAR(high, 22050, 200);
  for (int i = 0; i < 44100; ++i)
    ASSERT_TRUE(s[i] == ToneRenderer::kAmplitude || s[i] == -ToneRenderer::kAmplitude);
}

TEST(Speaker, PhaseRestartsOnANewFrequencyOnly) {
  // Sound(800) 10.3 ms into a 400 Hz tone: the new wave starts high at once.
  const auto s = Render({{0, 400}, {10.3, 800}, {30, 0}}, 441, 2000);
  const int change = static_cast<int>(std::lround(10.3 * kSamplesPerMs));
  EXPECT_GT(s[change], 0);
  int high = 0;
  while (s[change + high] > 0) ++high;
  EXPECT_NEAR(high, 44100.0 / 800 / 2, 1);
  // Asking again for the frequency already sounding changes nothing.
  const auto once = Render({{0, 400}, {30, 0}}, 441, 2000);
  const auto again = Render({{0, 400}, {10.3, 400}, {30, 0}}, 441, 2000);
  EXPECT_EQ(once, again);
  // After a silence the wave starts afresh, high.
  const auto twice = Render({{0, 400}, {3.1, 0}, {7.7, 400}, {12, 0}}, 441, 1000);
  EXPECT_GT(twice[std::lround(7.7 * kSamplesPerMs)], 0);
  EXPECT_EQ(twice[std::lround(5 * kSamplesPerMs)], 0);
}

// The speaker as the audio callback drives it, the device asking for
// buffers in real time. A game held up before a Sound pushes it late; the
// Delay after it then finds its end already past and returns at once, so the
// NoSound follows straight away.
struct LiveRun {
  int buffer;
  double game_lag_ms;  // how late the game gets to a tone's start
};

std::vector<std::int16_t> RenderLive(const std::vector<ToneEvent>& events, LiveRun run, int total) {
  std::vector<double> push_ms;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const bool starts_tone = i == 0 || events[i - 1].hz == 0;
    push_ms.push_back(starts_tone ? events[i].at_ms + run.game_lag_ms
                                  : std::max(events[i].at_ms, push_ms[i - 1]));
  }
  Speaker speaker(50);
  std::vector<std::int16_t> out(total);
  std::size_t next = 0;
  for (int at = 0; at < total; at += run.buffer) {
    const double now_ms = at / kSamplesPerMs;
    for (; next < events.size() && push_ms[next] <= now_ms; ++next)
      speaker.Push(events[next].at_ms, events[next].hz);
    speaker.Fill(out.data() + at, std::min(run.buffer, total - at), now_ms);
  }
  return out;
}

TEST(Speaker, TonesKeepTheirLengthWhenTheGameRunsLate) {
  const LiveRun runs[] = {{64, 0}, {512, 0}, {441, 10}, {4096, 0}, {512, 45}, {512, 120}, {4096, 300}};
  for (const LiveRun& run : runs) {
    const auto s = RenderLive({{500, 400}, {504, 0}, {1500, 100}, {1530, 0}}, run, 100'000);
    const auto split = s.begin() + static_cast<long>(1000 * kSamplesPerMs);
    EXPECT_NEAR(Sounding({s.begin(), split}), 176, 1)
        << "buffer " << run.buffer << " lag " << run.game_lag_ms;
    EXPECT_NEAR(Sounding({split, s.end()}), 1323, 1) << "buffer " << run.buffer << " lag " << run.game_lag_ms;
  }
}

TEST(Speaker, PlaysAFixedLatencyAfterTheStamp) {
  const auto s = RenderLive({{500, 400}, {504, 0}}, {512, 0}, 44100);
  int first = 0;
  while (s[first] == 0) ++first;
  EXPECT_NEAR(first / kSamplesPerMs, 550, 0.1);
}

}  // namespace
}  // namespace pipelink
