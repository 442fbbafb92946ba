#include "backends/win32/wave_out.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/quoted.h"

namespace pipelink {

namespace {

constexpr int kRate = ToneRenderer::kRate;
// Four buffers of 512 samples: 46 ms queued, well inside the speaker's
// 50 ms latency, and the device's thread wakes 86 times a second while it
// plays, which is only while a tone is to be heard.
constexpr int kBuffers = 4;
constexpr int kSamples = 512;

std::string DeviceError(MMRESULT r) {
  wchar_t text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextW(r, text, MAXERRORLENGTH) != MMSYSERR_NOERROR)
    return "waveOut error " + std::to_string(r);
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return Escaped(out);
}

}  // namespace

struct WaveOut::Device {
  HWAVEOUT out = nullptr;
  HANDLE done = nullptr;  // set by the device whenever it hands a buffer back
  std::array<std::vector<std::int16_t>, kBuffers> samples;
  std::array<WAVEHDR, kBuffers> headers{};
  Speaker* speaker = nullptr;
  const ToneClock* clock = nullptr;
  std::thread thread;
  std::atomic<bool> stop{false};
  int next = 0;              // the buffer the device hands back next
  std::int64_t written = 0;  // samples given to the device

  // Fills buffer i with the wave from the moment it will be heard: after
  // everything written before it that the device has not played yet. The
  // device may take buffers into a queue of its own and hand them back
  // long before it plays them, so what is still to play is asked of it.
  void Queue(int i) {
    MMTIME played{};
    played.wType = TIME_SAMPLES;
    std::int64_t ahead = 0;
    if (waveOutGetPosition(out, &played, sizeof(MMTIME)) == MMSYSERR_NOERROR && played.wType == TIME_SAMPLES)
      ahead = std::max<std::int64_t>(0, written - static_cast<std::int64_t>(played.u.sample));
    speaker->Fill(samples[i].data(), kSamples, clock->NowMs() + 1000.0 * static_cast<double>(ahead) / kRate);
    headers[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(out, &headers[i], sizeof(WAVEHDR)) == MMSYSERR_NOERROR) written += kSamples;
  }

  void Run() {
    while (!stop) {
      WaitForSingleObject(done, INFINITE);
      while (!stop && (headers[next].dwFlags & WHDR_DONE) != 0) {
        Queue(next);
        next = (next + 1) % kBuffers;
      }
    }
  }
};

WaveOut::WaveOut() = default;
WaveOut::~WaveOut() { Close(); }

bool WaveOut::IsOpen() const { return d_ != nullptr; }

bool WaveOut::Open(Speaker& speaker, const ToneClock& clock, std::string& why) {
  if (d_) return true;
  auto d = std::make_unique<Device>();
  d->speaker = &speaker;
  d->clock = &clock;
  d->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!d->done) {
    why = "cannot make an event";
    return false;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kRate * 2;
  const MMRESULT r =
      waveOutOpen(&d->out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(d->done), 0, CALLBACK_EVENT);
  if (r != MMSYSERR_NOERROR) {
    why = DeviceError(r);
    CloseHandle(d->done);
    return false;
  }
  for (int i = 0; i < kBuffers; ++i) {
    d->samples[i].assign(kSamples, 0);
    d->headers[i].lpData = reinterpret_cast<LPSTR>(d->samples[i].data());
    d->headers[i].dwBufferLength = kSamples * sizeof(std::int16_t);
    waveOutPrepareHeader(d->out, &d->headers[i], sizeof(WAVEHDR));
  }
  for (int i = 0; i < kBuffers; ++i) d->Queue(i);
  Device* device = d.get();
  d->thread = std::thread([device] { device->Run(); });
  d_ = std::move(d);
  return true;
}

void WaveOut::Close() {
  if (!d_) return;
  d_->stop = true;
  SetEvent(d_->done);
  d_->thread.join();
  waveOutReset(d_->out);
  for (WAVEHDR& h : d_->headers) waveOutUnprepareHeader(d_->out, &h, sizeof(WAVEHDR));
  waveOutClose(d_->out);
  CloseHandle(d_->done);
  d_.reset();
}

void WaveOut::Pause(bool paused) {
  if (!d_) return;
  if (paused) {
    waveOutPause(d_->out);
  } else {
    waveOutRestart(d_->out);
  }
}

}  // namespace pipelink
