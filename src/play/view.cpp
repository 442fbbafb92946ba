#include "play/view.h"

#include "display/layout.h"
#include "display/painter.h"
#include "display/renderer.h"
#include "game/game.h"
#include "platform/numeric.h"
#include "platform/pointer.h"

namespace pipelink {

namespace {
// Zooming in stops above 34 (one more step gives 39), zooming out at 8.
constexpr int kZoomInUpTo = 34, kZoomOutAbove = 8;
// How far the board may be scrolled, in its own widths or heights.
constexpr int kScrollReach = 6;

void KeepCursor(Game& g) {
  g.Cursor.PrevCursorX = g.Cursor.CursorX;
  g.Cursor.PrevCursorY = g.Cursor.CursorY;
}

// Every view change ends the same way: the new origin, a repaint, the cursor.
void Refit(Game& g, const Board& b, CellSizeChoice size) {
  FitBoardView(g, b, size);
  PaintPlayBoard(g, b, Reveal::AtOnce);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

}  // namespace

// The wraps compare for equality with the edge: the cursor is always on the
// playing area.
void MoveCursorUp(Game& g, const Board& b) {
  KeepCursor(g);
  g.Cursor.CursorY = g.Cursor.CursorY == 1 ? b.Height : I16(g.Cursor.CursorY - 1);
}
void MoveCursorDown(Game& g, const Board& b) {
  KeepCursor(g);
  g.Cursor.CursorY = g.Cursor.CursorY == b.Height ? I16(1) : I16(g.Cursor.CursorY + 1);
}
void MoveCursorLeft(Game& g, const Board& b) {
  KeepCursor(g);
  g.Cursor.CursorX = g.Cursor.CursorX == 1 ? b.Width : I16(g.Cursor.CursorX - 1);
}
void MoveCursorRight(Game& g, const Board& b) {
  KeepCursor(g);
  g.Cursor.CursorX = g.Cursor.CursorX == b.Width ? I16(1) : I16(g.Cursor.CursorX + 1);
}

void MoveCursorTo(Game& g, int x, int y) {
  KeepCursor(g);
  g.Cursor.CursorX = I16(x);
  g.Cursor.CursorY = I16(y);
}

bool CanZoomIn(const Game& g) { return g.View.CellSize <= kZoomInUpTo; }
bool CanZoomOut(const Game& g) { return g.View.CellSize > kZoomOutAbove; }

// The scroll and the half shifts stay as they are. Kept as the game has it:
// after a centring the shift is half the old cell size until the next
// centring or whole view.
void ZoomIn(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  g.View.CellSize = I16(Round(g.View.CellSize * kZoomStep));
  Refit(g, b, CellSizeChoice::Keep);
}
void ZoomOut(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  g.View.CellSize = I16(Round(g.View.CellSize / kZoomStep));
  Refit(g, b, CellSizeChoice::Keep);
}

bool CanScroll(const Game& g, const Board& b, ScrollAxis axis, int delta) {
  const int scroll = axis == ScrollAxis::X ? g.View.ScrollX : g.View.ScrollY;
  const int size = axis == ScrollAxis::X ? b.Width : b.Height;
  return (delta > 0 ? scroll : -scroll) <= kScrollReach * size;
}

void ScrollView(Game& g, const Board& b, ScrollAxis axis, int delta) {
  EraseBoardArea(g, b);
  std::int16_t& scroll = axis == ScrollAxis::X ? g.View.ScrollX : g.View.ScrollY;
  scroll = I16(scroll + delta);
  Refit(g, b, CellSizeChoice::Keep);
}

bool ViewIsCentredOnCursor(const Game& g, const Board& b) {
  return g.View.ScrollX == b.CentreX - g.Cursor.CursorX && g.View.ScrollY == b.CentreY - g.Cursor.CursorY;
}

void CentreOnCursor(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  ComputeHalfShift(g, b);
  // Again where the new half shifts put the board.
  EraseBoardArea(g, b);
  g.View.ScrollX = I16(b.CentreX - g.Cursor.CursorX);
  g.View.ScrollY = I16(b.CentreY - g.Cursor.CursorY);
  Refit(g, b, CellSizeChoice::Keep);
}

bool ViewMovedFromWhole(const Game& g) {
  return g.View.ScrollX != 0 || g.View.ScrollY != 0 || g.View.HalfShiftX != 0 || g.View.HalfShiftY != 0 ||
         g.View.CellSize != g.View.LevelCellSize;
}

// During overtime W always refits the board to the shrunken play area.
bool ViewDiffersFromWhole(const Game& g) { return ViewMovedFromWhole(g) || g.Clock.Overtime > 0; }

void WholeView(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  g.View.ScrollX = g.View.ScrollY = g.View.HalfShiftX = g.View.HalfShiftY = 0;
  Refit(g, b, CellSizeChoice::Fit);
}

}  // namespace pipelink
