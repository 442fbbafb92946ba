// The real machine: an SDL2 window, keyboard, audio and clock. SDL itself
// stays behind this header, so the program entry needs none of its headers.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace pipelink {

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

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
  struct Machine;  // everything SDL
  Graphics gfx_;
  std::unique_ptr<Machine> m_;
};

}  // namespace pipelink
