// The program: the game on the real machine. No command line, no files.
#include <memory>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  int code = 0;
  {
    auto sys = std::make_unique<pipelink::SdlPlatform>();
    auto game = std::make_unique<pipelink::Game>(*sys);
    try {
      pipelink::RunGame(*game);
    } catch (const pipelink::ProgramExit& e) {
      code = e.code;
    }
  }
  return code;
}
