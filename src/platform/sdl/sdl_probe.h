// What a measurement of the SDL machine gets to see. The machine calls
// these on the game's thread when one is given to it; the game itself never
// gives one.
#pragma once

#include <chrono>

namespace pipelink {

class SdlProbe {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~SdlProbe() = default;
  // A keystroke from the keyboard went into the queue; event is when SDL
  // took in the event that typed it.
  virtual void KeyQueued(Clock::time_point event) = 0;
  // The game read the first code of the oldest keystroke waiting.
  virtual void KeyRead() = 0;
  // The window shows the picture as it is now, after a key was read: a
  // frame went out, or the picture looked as the window already showed it.
  virtual void KeysAnswered(Clock::time_point when) = 0;
};

}  // namespace pipelink
