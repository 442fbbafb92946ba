// Which pipe is connected to the entry or the exit, and whether it runs out
// through the exit.
#pragma once

#include <array>

#include "board/board.h"

namespace pipelink {

struct Game;

enum class Heading { South, North, East, West };

// Cells lit by one trace, column first like the board.
using LitMap = std::array<std::array<bool, Board::kCells>, Board::kCells>;

// Walks the pipe from start, entering it while moving in direction h, and
// marks every cell it passes through. Returns the first cell it did not light.
CellPos FollowPipe(const Board& b, LitMap& lit, CellPos start, Heading h);

void TracePipes(Game& g, Board& b);

}  // namespace pipelink
