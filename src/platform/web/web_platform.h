// The machine in a web browser: a canvas for the screen, the page's keyboard
// events, Web Audio for the speaker, the page's clock. The game's blocking
// waits hand the browser its turn (ASYNCIFY), so the game's code is the same
// as on every other machine. Emscripten stays behind this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform.h"

namespace pipelink {

// How the page starts, from its address (?seed=N, ?instant-drawing).
struct WebOptions {
  bool seeded = false;  // Randomize takes seed (and values derived from it)
  std::uint64_t seed = 0;
  bool instant_drawing = false;
};

class WebPlatform : public Platform {
 public:
  explicit WebPlatform(const WebOptions& options = {});
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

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

  // Called at the start of every wait, where the page may look at the game
  // (the program publishes its phase there for the page's tests).
  void OnWait(std::function<void()> hook);
  // All the waits asked for so far, in ms: against the page's clock, the
  // pace of the machine.
  double WaitedMs() const;

 private:
  struct Machine;  // everything Emscripten
  WebOptions options_;
  int randomize_calls_ = 0;
  Graphics gfx_;
  std::unique_ptr<Machine> m_;
};

}  // namespace pipelink
