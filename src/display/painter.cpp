// Placeholder painter: every cell once, in column order.
#include "display/painter.h"

#include "display/renderer.h"
#include "game/game.h"

namespace pipelink {

void DrawEndPipes(Game&, const Board&, bool) {}

void PaintBoard(Game& g, const Board& b, bool, bool, bool) {
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) DrawCell(g, b, x, y);
}

void PaintPlayBoard(Game& g, const Board& b, bool Paced) { PaintBoard(g, b, Paced, false, g.CellSize >= 23); }

}  // namespace pipelink
