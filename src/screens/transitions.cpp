// Placeholder transitions.
#include "screens/transitions.h"

#include "game/game.h"

namespace pipelink {

void DissolvePlayArea(Game& g) { g.Gfx.ClearViewPort(); }
void PlaySolvedAnimation(Game&) {}

}  // namespace pipelink
