// Which pipe is connected to the entry or the exit, and whether it runs out
// through the exit.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

void TracePipes(Game& g, Board& b);

}  // namespace pipelink
