// The real machine: an SDL2 window, keyboard, audio and clock, as a backend
// of the machine core. SDL itself stays behind this header, so the program
// entry needs none of its headers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/real_time_machine.h"
#include "platform/window_options.h"

namespace pipelink {

// How the window starts: the command line's options, and its icon.
struct SdlOptions : WindowOptions {
  std::vector<std::uint32_t> icon{};  // the window's icon, icon_size square, 0x00RRGGBB; empty: none
  int icon_size = 0;
};

// The game's machine in a window: the core on SDL's primitives.
class SdlPlatform : public RealTimeMachine {
 public:
  // A probe, when given, must outlive the machine.
  explicit SdlPlatform(const SdlOptions& options = {}, MachineProbe* probe = nullptr);
};

}  // namespace pipelink
