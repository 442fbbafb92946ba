// Placeholder renderer: a plain square per cell.
#include "display/renderer.h"

#include "game/game.h"

namespace pipelink {

void DrawCellSquare(Game& g, Anchor a, bool, std::int16_t, PieceStyle style) {
  g.Gfx.SetFillStyle(1, style == PieceStyle::Plain ? 0 : 4);
  g.Gfx.Bar(a.x + 1, a.y + 1, a.x + g.CellSize, a.y + g.CellSize);
}

void DrawPiece(Game& g, Anchor a, PieceKind, bool Lit, std::int16_t LinkId, bool, PieceStyle style) {
  DrawCellSquare(g, a, Lit, LinkId, style);
}

void DrawCell(Game& g, const Board& b, int x, int y) {
  const Cell& c = b.At(x, y);
  DrawPiece(g, CellAnchor(g, x, y), c.Kind, c.Lit, c.LinkId, c.Shown, PieceStyle::Plain);
}

void DrawCursorLink(Game& g, const Board& b, int x, int y, bool Unhighlight) {
  const Cell& c = b.At(x, y);
  DrawPiece(g, CellAnchor(g, x, y), c.Kind, c.Lit, c.LinkId, c.Shown,
            Unhighlight ? PieceStyle::Plain : PieceStyle::CursorCell);
}

}  // namespace pipelink
