// Drawing one cell: the bevelled square and the pipe of its piece.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "display/layout.h"

namespace pipelink {

struct Game;

enum class PieceStyle { Plain, LinkMember, CursorCell };

void DrawCell(Game& g, const Board& b, int x, int y);
// Highlighted draws the link of cell (x, y) and the cell itself in the
// cursor's looks; Plain draws the same cells as DrawCell does.
enum class CursorLook { Highlighted, Plain };
void DrawCursorLink(Game& g, const Board& b, int x, int y, CursorLook look);
// The square and the pipe of a cell's piece at anchor, from its Kind, Lit,
// LinkId and Shown.
void DrawPiece(Game& g, Point anchor, const Cell& cell, PieceStyle style);
void DrawCellSquare(Game& g, Point anchor, bool lit, std::int16_t linkId, PieceStyle style);

}  // namespace pipelink
