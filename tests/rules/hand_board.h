// Helpers for rules and play tests: hidden paths laid by hand on boards from
// BoardFromRows, showing a board as a level does, and sentinel squares that
// tell whether a cell was drawn again.
#pragma once

#include <initializer_list>

#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/piece_geometry.h"
#include "display/renderer.h"
#include "game/game.h"
#include "rules/trace.h"
#include "support/test_support.h"

namespace pipelink::test {

// Marks cells as the hidden path, first to last: OnPath, the chain of next
// cells, the entry and the exit. The exit's next cell is the wall beyond it:
// south, or east when transposed.
inline void LayPath(Board& b, std::initializer_list<CellPos> cells, bool transposed = false) {
  const CellPos* prev = nullptr;
  for (const CellPos& p : cells) {
    b.At(p.X, p.Y).OnPath = true;
    if (prev) {
      b.At(prev->X, prev->Y).NextX = static_cast<std::int16_t>(p.X);
      b.At(prev->X, prev->Y).NextY = static_cast<std::int16_t>(p.Y);
    }
    prev = &p;
  }
  const CellPos first = *cells.begin();
  b.EntryX = static_cast<std::int16_t>(first.X);
  b.EntryY = static_cast<std::int16_t>(first.Y);
  b.ExitX = static_cast<std::int16_t>(prev->X);
  b.ExitY = static_cast<std::int16_t>(prev->Y);
  Cell& exit = b.At(prev->X, prev->Y);
  exit.NextX = static_cast<std::int16_t>(prev->X + (transposed ? 1 : 0));
  exit.NextY = static_cast<std::int16_t>(prev->Y + (transposed ? 0 : 1));
}

// The board fitted and painted as a level shows it, the pipes at full time,
// the cursor on the entry.
inline void ShowBoard(Game& g, Board& b) {
  g.View.PipeInsetPercent = 45;
  g.View.ScrollX = g.View.ScrollY = g.View.HalfShiftX = g.View.HalfShiftY = 0;
  FitBoardView(g, b, CellSizeChoice::Fit);
  g.View.LevelCellSize = g.View.CellSize;
  g.Cursor.CursorX = b.EntryX;
  g.Cursor.CursorY = b.EntryY;
  g.Cursor.PrevCursorX = g.Cursor.PrevCursorY = 1;
  PaintPlayBoard(g, b, Reveal::AtOnce);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

// No cell drawing uses entry 6 for a square's fill or its bevel.
inline constexpr int kSentinel = 6;

struct ScreenRect {
  int x1, y1, x2, y2;
};
inline ScreenRect CellOnScreen(const Game& g, int x, int y) {
  const Graphics::View v = g.Gfx.ViewPort();
  const int left = v.x1 + CellLeft(g, x), top = v.y1 + CellTop(g, y);
  return {left, top, left + g.View.CellSize - 1, top + g.View.CellSize - 1};
}

// Fills the cell's square with the sentinel (the play viewport is selected).
inline void PaintSentinel(Game& g, int x, int y) {
  g.Gfx.SetFillStyle(1, kSentinel);
  g.Gfx.Bar(CellLeft(g, x), CellTop(g, y), CellLeft(g, x) + g.View.CellSize - 1,
            CellTop(g, y) + g.View.CellSize - 1);
}
inline void PaintSentinelEverywhere(Game& g, const Board& b) {
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) PaintSentinel(g, x, y);
}
// Nothing has been drawn over the sentinel.
inline bool SentinelIntact(const Game& g, int x, int y) {
  const ScreenRect r = CellOnScreen(g, x, y);
  return CountEntry(g.Gfx, kSentinel, r.x1, r.y1, r.x2, r.y2) == g.View.CellSize * g.View.CellSize;
}
// The cell's square was drawn again: its top-left bevel pixel is no sentinel.
inline bool Redrawn(const Game& g, int x, int y) {
  const ScreenRect r = CellOnScreen(g, x, y);
  return g.Gfx.EntryAt(r.x1, r.y1) != kSentinel;
}
// The entry at an offset from the cell's anchor (offsets 1..CellSize are the
// cell's own pixels).
inline int EntryInCell(const Game& g, int x, int y, int dx, int dy) {
  const ScreenRect r = CellOnScreen(g, x, y);
  return g.Gfx.EntryAt(r.x1 - 1 + dx, r.y1 - 1 + dy);
}

// The entry of the square's fill, clear of its bevel and of any pipe.
inline int FillEntry(const Game& g, int x, int y) {
  const int d = WallsDoubled(g.View.CellSize) ? 3 : 2;
  return EntryInCell(g, x, y, d, d);
}

}  // namespace pipelink::test
