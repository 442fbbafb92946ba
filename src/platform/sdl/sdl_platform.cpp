// Placeholder SDL backend.
#include "platform/sdl/sdl_platform.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace pipelink {

SdlPlatform::SdlPlatform() = default;
SdlPlatform::~SdlPlatform() = default;
int SdlPlatform::InitGraph() { return -1; }
std::string SdlPlatform::GraphErrorMsg(int) { return "the window backend is not built yet"; }
void SdlPlatform::CloseGraph() {}
bool SdlPlatform::KeyPressed() { return false; }
std::uint8_t SdlPlatform::ReadKey() { return 27; }
void SdlPlatform::Delay(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
TimeOfDay SdlPlatform::GetTime() { return {}; }
void SdlPlatform::Sound(int) {}
void SdlPlatform::NoSound() {}
std::uint64_t SdlPlatform::RandomizeSeed() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
void SdlPlatform::ConsoleLine(std::string_view line) {
  std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
}

}  // namespace pipelink
