// Placeholder play loop: waits for Esc (quit) or F1 (next level).
#include "play/play_loop.h"

#include "game/game.h"
#include "game/sound.h"

namespace pipelink {

void PlayLevel(Game& g, Board&) {
  for (;;) {
    if (g.Sys.KeyPressed()) {
      const std::uint8_t k = g.Sys.ReadKey();
      if (k == 27) {
        g.QuitRequested = true;
        return;
      }
      if (k == 0 && g.Sys.ReadKey() == 59) return;
    }
    PassWait(g);
  }
}

}  // namespace pipelink
