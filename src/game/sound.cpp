#include "game/sound.h"

#include "game/game.h"
#include "game/pauses.h"

namespace pipelink {

namespace {
constexpr int kClickHz = 400, kClickMs = 4;
constexpr int kBuzzHz = 100;
}  // namespace

void Click(Game& g) {
  if (!g.Sound.SoundOn) return;
  g.Sys.Sound(kClickHz);
  Pause(g, kClickMs);
  g.Sys.NoSound();
}

void RefusalBuzz(Game& g, int ms) {
  if (!g.Sound.SoundOn) return;
  g.Sys.Sound(kBuzzHz);
  Pause(g, ms);
  g.Sys.NoSound();
}

}  // namespace pipelink
