// The real machine: an SDL2 window, keyboard, audio and clock, as a backend
// of the machine core. SDL itself stays behind this header, so the program
// entry needs none of its headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/real_time_machine.h"

namespace pipelink {

// How the window starts, from the command line.
struct SdlOptions {
  bool fullscreen = false;  // desktop fullscreen from the start
  int scale = 0;            // whole factor of 640x480 (less if it does not fit); 0: the largest that fits
  PixelFill fill = PixelFill::Sharp;  // how a larger window or the full screen is filled
  bool seeded = false;                // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;  // drawing takes no time
  // Recording, or playing a recording back (platform/real_time_machine.h).
  InputLog* log = nullptr;
  std::vector<RecordedInput> playback{};
  std::optional<std::int64_t> day_start_us{};
  std::vector<std::uint32_t> icon{};  // the window's icon, icon_size square, 0x00RRGGBB; empty: none
  int icon_size = 0;
  std::string title = "Pipelink";  // the window's title bar
};

// The game's machine in a window: the core on SDL's primitives.
class SdlPlatform : public RealTimeMachine {
 public:
  // A probe, when given, must outlive the machine.
  explicit SdlPlatform(const SdlOptions& options = {}, MachineProbe* probe = nullptr);
};

}  // namespace pipelink
