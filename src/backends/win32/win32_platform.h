// The machine on Windows: a window of its own drawn with GDI, the keyboard's
// messages, waveOut for the speaker, the performance counter for the clock,
// as a backend of the machine core. Windows itself stays behind this header,
// so the program entry needs none of its headers.
#pragma once

#include <cstdint>

#include "platform/picture.h"
#include "platform/real_time_machine.h"

namespace pipelink {

// How the window starts, from the command line.
struct Win32Options {
  bool fullscreen = false;  // covering the screen from the start
  int scale = 0;            // whole factor of 640x480 (less if it does not fit); 0: the largest that fits
  PixelFill fill = PixelFill::Sharp;  // how a larger window or the full screen is filled
  bool seeded = false;                // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;  // drawing takes no time
  // Recording, or playing a recording back (platform/real_time_machine.h).
  InputLog* log = nullptr;
  std::vector<RecordedInput> playback{};
  std::optional<std::int64_t> day_start_us{};
};

// The game's machine in a Windows window: the core on Win32's primitives.
class Win32Platform : public RealTimeMachine {
 public:
  explicit Win32Platform(const Win32Options& options = {});
};

}  // namespace pipelink
