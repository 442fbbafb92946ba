// The real machine: an SDL2 window, keyboard, audio and clock. SDL itself
// stays behind this header, so the program entry needs none of its headers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"

namespace pipelink {

// How the window starts, from the command line.
struct SdlOptions {
  bool fullscreen = false;  // desktop fullscreen from the start
  int scale = 0;            // whole factor of 640x480 (less if it does not fit); 0: the largest that fits
  bool seeded = false;      // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;       // drawing takes no time
  std::vector<std::uint32_t> icon{};  // the window's icon, icon_size square, 0x00RRGGBB; empty: none
  int icon_size = 0;
};

class SdlPlatform : public Platform {
 public:
  // A probe, when given, must outlive the machine.
  explicit SdlPlatform(const SdlOptions& options = {}, SdlProbe* probe = nullptr);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  Graphics& Gfx() override { return gfx_; }
  int InitGraph() override;
  std::string GraphErrorMsg(int code) override;
  void CloseGraph() override;
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  std::optional<PointerCommand> PeekPointer() override;
  std::optional<PointerCommand> ReadPointer() override;
  void Delay(int ms) override;
  TimeOfDay GetTime() override;
  void Sound(int hz) override;
  void NoSound() override;
  std::uint64_t RandomizeSeed() override;
  void ConsoleLine(std::string_view line) override;

 private:
  struct Machine;  // everything SDL
  SdlOptions options_;
  int randomize_calls_ = 0;
  Graphics gfx_;
  std::unique_ptr<Machine> m_;
};

}  // namespace pipelink
