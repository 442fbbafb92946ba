// The real machine: an SDL2 window, keyboard, audio and clock. SDL itself
// stays behind this header, so the program entry needs none of its headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace pipelink {

// How the window starts, from the command line.
struct SdlOptions {
  bool fullscreen = false;  // desktop fullscreen from the start
  int scale = 0;            // whole factor of 640x480; 0: the largest that fits
  bool seeded = false;      // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
};

class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(const SdlOptions& options = {});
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

  // For measuring the machine; the game never calls these.
  // A keystroke into the keyboard queue as if typed; false when it was full.
  bool InjectKey(Keystroke k);
  // When on, every key-down read by the game is timed from its event to the
  // first frame after the read (a frame sent, or found to look as the window
  // already shows it).
  struct KeyTiming {
    std::chrono::steady_clock::time_point event, shown;
  };
  void RecordKeyTimings(bool on);
  const std::vector<KeyTiming>& KeyTimings() const;

 private:
  struct Machine;  // everything SDL
  SdlOptions options_;
  Graphics gfx_;
  std::unique_ptr<Machine> m_;
};

}  // namespace pipelink
