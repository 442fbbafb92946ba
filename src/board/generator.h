// Making a level: size, entry and exit, links, the hidden path, and the
// finishing steps that turn it into the board the player starts from.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

void GenerateBoard(Game& g, Board& b);

}  // namespace pipelink
