// The PC speaker as a square wave on a 44.1 kHz sample clock. The game
// stamps each Sound and NoSound with its schedule time; the audio callback
// plays them a fixed latency later, so a tone lasts exactly as long as the
// game asked however the audio buffers fall and however late the game runs.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace pipelink {

struct ToneEvent {
  double at_ms = 0;  // schedule time
  int hz = 0;        // 0 for silence
};

class ToneRenderer {
 public:
  static constexpr int kRate = 44100;
  static constexpr std::int16_t kAmplitude = 6000;

  // Takes the next event (in stamp order). It sounds at sample
  // at_ms * kRate / 1000 + offset, but not before what is already rendered,
  // except that the event ending a tone keeps the tone's asked length.
  void Add(const ToneEvent& e, double offset_samples);
  void Render(std::int16_t* out, int n);
  std::int64_t Position() const { return position_; }

 private:
  struct Placed {
    std::int64_t sample;
    int hz;
  };
  std::deque<Placed> placed_;
  std::int64_t position_ = 0;
  bool have_last_ = false;
  double last_at_ms_ = 0;
  double last_place_ = 0;
  int last_hz_ = 0;
  int hz_ = 0;
  std::int64_t tone_start_ = 0;  // the wave's phase counts from here
};

// The game thread pushes events; the audio thread fills buffers.
class Speaker {
 public:
  explicit Speaker(double latency_ms = 50) : latency_ms_(latency_ms) {}

  void Push(double at_ms, int hz);
  // now_ms is on the clock of the stamps: the moment the device asks for
  // these samples, which is taken to be when the first of them is heard
  // (give or take the device's own constant delay).
  void Fill(std::int16_t* out, int n, double now_ms);

 private:
  double latency_ms_;
  std::mutex mutex_;
  std::vector<ToneEvent> incoming_;  // guarded by mutex_
  std::vector<ToneEvent> taken_;     // audio thread only
  ToneRenderer renderer_;
  bool anchored_ = false;
  double anchor_ms_ = 0;
  std::int64_t anchor_sample_ = 0;
};

}  // namespace pipelink
