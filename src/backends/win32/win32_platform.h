// The machine on Windows: a window of its own drawn with GDI, the keyboard's
// messages, waveOut for the speaker, the performance counter for the clock,
// as a backend of the machine core. Windows itself stays behind this header,
// so the program entry needs none of its headers.
#pragma once

#include "platform/real_time_machine.h"
#include "platform/window_options.h"

namespace pipelink {

// The game's machine in a Windows window: the core on Win32's primitives.
class Win32Platform : public RealTimeMachine {
 public:
  explicit Win32Platform(const WindowOptions& options = {});
};

}  // namespace pipelink
