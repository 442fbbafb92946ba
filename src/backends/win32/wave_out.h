// The speaker through waveOut: a few short buffers queued on the sound
// device, each filled by the shared square-wave speaker when the device
// hands it back. Windows stays behind this header.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/speaker.h"

namespace pipelink {

class WaveOut {
 public:
  WaveOut();
  ~WaveOut();
  WaveOut(const WaveOut&) = delete;
  WaveOut& operator=(const WaveOut&) = delete;

  // Opens the default device and starts playing speaker's wave, timed on
  // clock; false, with why, when there is no device.
  bool Open(Speaker& speaker, const ToneClock& clock, std::string& why);
  void Close();
  bool IsOpen() const;
  // Holds the device still (nothing is played, nothing is asked for), and
  // goes on from where it stood.
  void Pause(bool paused);

 private:
  struct Device;
  std::unique_ptr<Device> d_;
};

}  // namespace pipelink
