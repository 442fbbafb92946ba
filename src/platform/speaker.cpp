#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

namespace pipelink {

namespace {
constexpr double kSamplesPerMs = ToneRenderer::kRate / 1000.0;
// The device and the steady clock drift apart slowly, and a stalled audio
// thread jumps; past this many samples of disagreement the mapping starts
// again from the present.
constexpr double kReanchorSamples = 25 * kSamplesPerMs;
}  // namespace

void ToneRenderer::Add(const ToneEvent& e, double offset_samples) {
  double place = e.at_ms * kSamplesPerMs + offset_samples;
  if (have_last_ && last_hz_ != 0) {
    place = last_place_ + (e.at_ms - last_at_ms_) * kSamplesPerMs;
  } else if (have_last_) {
    place = std::max(place, last_place_);
  }
  place = std::max(place, static_cast<double>(position_));
  have_last_ = true;
  last_at_ms_ = e.at_ms;
  last_place_ = place;
  last_hz_ = e.hz;
  placed_.push_back({std::llround(place), e.hz});
}

void ToneRenderer::Render(std::int16_t* out, int n) {
  for (int i = 0; i < n; ++i, ++position_) {
    while (!placed_.empty() && placed_.front().sample <= position_) {
      if (placed_.front().hz != hz_) {
        hz_ = placed_.front().hz;
        tone_start_ = position_;
      }
      placed_.pop_front();
    }
    if (hz_ <= 0) {
      out[i] = 0;
      continue;
    }
    const std::int64_t half_periods = 2 * (position_ - tone_start_) * hz_ / kRate;
    out[i] = (half_periods % 2 == 0) ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
}

void Speaker::Push(double at_ms, int hz) {
  std::lock_guard<std::mutex> lock(mutex_);
  incoming_.push_back({at_ms, hz});
}

void Speaker::Fill(std::int16_t* out, int n, double now_ms) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken_.swap(incoming_);
  }
  const std::int64_t position = renderer_.Position();
  const double expected = static_cast<double>(anchor_sample_) + (now_ms - anchor_ms_) * kSamplesPerMs;
  if (!anchored_ || std::abs(expected - static_cast<double>(position)) > kReanchorSamples) {
    anchored_ = true;
    anchor_ms_ = now_ms;
    anchor_sample_ = position;
  }
  const double offset = static_cast<double>(anchor_sample_) + (latency_ms_ - anchor_ms_) * kSamplesPerMs;
  for (const ToneEvent& e : taken_) renderer_.Add(e, offset);
  taken_.clear();
  renderer_.Render(out, n);
}

}  // namespace pipelink
