// The block dissolve between screens and the face that rewards a solve.
#pragma once

namespace pipelink {

struct Game;

void DissolvePlayArea(Game& g);
void PlaySolvedAnimation(Game& g);

}  // namespace pipelink
