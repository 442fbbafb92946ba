// Repainting a whole board: frames, entry and exit pipes, every cell once in
// random order.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

// AtOnce draws every cell without a pause. Paced spreads a level's cells over
// about two and a half seconds; a board without end pipes (the title's) is
// paced piece by piece instead, and its walls are not drawn.
enum class Reveal { AtOnce, Paced };
enum class EndPipes { Drawn, Omitted };

void PaintBoard(Game& g, const Board& b, Reveal reveal, EndPipes endPipes);
void DrawEndPipes(Game& g, const Board& b);
// The repaint every caller during play makes: end pipes drawn.
void PaintPlayBoard(Game& g, const Board& b, Reveal reveal);

}  // namespace pipelink
