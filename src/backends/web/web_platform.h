// The machine in a web browser: a canvas for the screen, the page's keyboard
// events, Web Audio for the speaker, the page's clock, as a backend of the
// machine core. The game's blocking waits hand the browser its turn
// (ASYNCIFY), so the game's code is the same as on every other machine.
// Emscripten stays behind this header.
#pragma once

#include <cstdint>

#include "platform/real_time_machine.h"

namespace pipelink {

// How the page starts, from its address (?seed=N, ?instant-drawing).
struct WebOptions {
  bool seeded = false;  // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;
};

// The game's machine in a page: the core on the browser's primitives.
class WebPlatform : public RealTimeMachine {
 public:
  explicit WebPlatform(const WebOptions& options = {});
  // Recording, or playing a recording back.
  explicit WebPlatform(const MachineOptions& options);
};

}  // namespace pipelink
