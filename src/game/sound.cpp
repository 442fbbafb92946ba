#include "game/sound.h"

#include "game/game.h"
#include "game/pauses.h"

namespace pipelink {

void Click(Game& g) {
  if (!g.Sound.SoundOn) return;
  g.Sys.Sound(400);
  Pause(g, 4);
  g.Sys.NoSound();
}

void RefusalBuzz(Game& g, int ms) {
  if (!g.Sound.SoundOn) return;
  g.Sys.Sound(100);
  Pause(g, ms);
  g.Sys.NoSound();
}

}  // namespace pipelink
