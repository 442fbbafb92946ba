// The machine on Windows: a window of its own drawn with GDI, the keyboard's
// messages, waveOut for the speaker, the performance counter for the clock.
// Windows itself stays behind this header, so the program entry needs none
// of its headers.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace pipelink {

// How the window starts, from the command line.
struct Win32Options {
  bool fullscreen = false;  // covering the screen from the start
  int scale = 0;            // whole factor of 640x480 (less if it does not fit); 0: the largest that fits
  bool seeded = false;      // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;  // drawing takes no time
};

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(const Win32Options& options = {});
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Graphics& Gfx() override { return gfx_; }
  int InitGraph() override;
  std::string GraphErrorMsg(int code) override;
  void CloseGraph() override;
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  void Delay(int ms) override;
  TimeOfDay GetTime() override;
  void Sound(int hz) override;
  void NoSound() override;
  std::uint64_t RandomizeSeed() override;
  void ConsoleLine(std::string_view line) override;

 private:
  struct Machine;  // everything Windows
  Win32Options options_;
  int randomize_calls_ = 0;
  Graphics gfx_;
  std::unique_ptr<Machine> m_;
};

}  // namespace pipelink
