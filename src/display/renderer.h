// Drawing one cell: the bevelled square and the pipe of its piece.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "display/layout.h"

namespace pipelink {

struct Game;

enum class PieceStyle { Plain, LinkMember, CursorCell };

void DrawCell(Game& g, const Board& b, int x, int y);
void DrawCursorLink(Game& g, const Board& b, int x, int y, bool Unhighlight);
void DrawPiece(Game& g, Anchor a, PieceKind Kind, bool Lit, std::int16_t LinkId, bool Shown,
               PieceStyle style);
void DrawCellSquare(Game& g, Anchor a, bool Lit, std::int16_t LinkId, PieceStyle style);

}  // namespace pipelink
