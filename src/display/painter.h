// Repainting a whole board: frames, entry and exit pipes, every cell once in
// random order.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

void PaintBoard(Game& g, const Board& b, bool Paced, bool NoEndPipes, bool DoubleOutline);
void DrawEndPipes(Game& g, const Board& b, bool DoubleOutline);
// The repaint every caller during play makes: end pipes drawn, the pipes'
// walls doubled from cell size 23 up.
void PaintPlayBoard(Game& g, const Board& b, bool Paced);

}  // namespace pipelink
