// Placeholder title: waits for a key without reading it.
#include "screens/title.h"

#include "game/game.h"
#include "game/sound.h"

namespace pipelink {

void RunTitle(Game& g) {
  while (!g.Sys.KeyPressed()) PassWait(g);
}

}  // namespace pipelink
