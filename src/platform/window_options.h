// What a program in a window of its own starts with: the machine's options
// and the window's, filled once from the command line; and what every such
// window keeps to.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/picture.h"
#include "platform/real_time_machine.h"

namespace pipelink {

// --scale takes 1 to this.
inline constexpr int kLargestScale = 16;
// Without --scale the window takes the largest whole factor of 640x480 up to
// this that fits the desktop.
inline constexpr int kLargestAutoScale = 3;

struct WindowOptions : MachineOptions {
  bool fullscreen = false;  // covering the screen from the start
  int scale = 0;            // whole factor of 640x480 (less if it does not fit); 0: the largest that fits
  PixelFill fill = PixelFill::Sharp;  // how a larger window or the full screen is filled
  std::string title = "Pipelink";     // the window's title bar
};

// Alt+Enter hammered or held switches full screen at most every kGap: each
// switch makes the window manager and the display work.
class FullscreenSwitchLimit {
 public:
  static constexpr MachineClock::duration kGap = std::chrono::milliseconds(300);
  // Whether a switch asked for at now goes ahead; one that does counts.
  bool Allow(MachineTime now) {
    if (last_ && now - *last_ < kGap) return false;
    last_ = now;
    return true;
  }

 private:
  std::optional<MachineTime> last_;
};

}  // namespace pipelink
