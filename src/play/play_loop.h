// One level, pass after pass, until it is solved, given up, lost or quit.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

void PlayLevel(Game& g, Board& b);

}  // namespace pipelink
