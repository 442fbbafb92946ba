#include "game/sound.h"

#include "game/game.h"

namespace pipelink {

void Pause(Game& g, int ms) { g.Sys.Delay(ms); }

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

void PassWait(Game& g) { g.Sys.Delay(kPassMs); }

}  // namespace pipelink
