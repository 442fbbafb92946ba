// The machine in a web browser: a canvas for the screen, the page's keyboard
// events, Web Audio for the speaker, the page's clock, as a backend of the
// machine core. The game's blocking waits hand the browser its turn
// (ASYNCIFY), so the game's code is the same as on every other machine.
// Emscripten stays behind this header.
#pragma once

#include "platform/real_time_machine.h"

namespace pipelink {

// The game's machine in a page: the core on the browser's primitives.
class WebPlatform : public RealTimeMachine {
 public:
  explicit WebPlatform(const MachineOptions& options = {});
};

}  // namespace pipelink
