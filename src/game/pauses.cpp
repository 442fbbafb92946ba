#include "game/pauses.h"

#include "game/game.h"

namespace pipelink {

void Pause(Game& g, int ms) { g.Sys.Delay(ms); }

void PassWait(Game& g) { g.Sys.Delay(kPassMs); }

}  // namespace pipelink
