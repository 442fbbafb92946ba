#include "play/view.h"

#include "display/layout.h"
#include "display/painter.h"
#include "display/renderer.h"
#include "game/game.h"

namespace pipelink {

namespace {

constexpr double kZoomFactor = 1.14;

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

void KeepCursor(Game& g) {
  g.PrevCursorX = g.CursorX;
  g.PrevCursorY = g.CursorY;
}

// Every view change ends the same way: the new origin, a repaint, the cursor.
void Refit(Game& g, const Board& b, bool KeepCellSize) {
  FitBoardView(g, b, KeepCellSize);
  PaintPlayBoard(g, b, false);
  DrawCursorLink(g, b, g.CursorX, g.CursorY, false);
}

}  // namespace

// The wraps compare for equality with the edge: the cursor is always on the
// playing area.
void MoveCursorUp(Game& g, const Board& b) {
  KeepCursor(g);
  g.CursorY = g.CursorY == 1 ? b.Height : I16(g.CursorY - 1);
}
void MoveCursorDown(Game& g, const Board& b) {
  KeepCursor(g);
  g.CursorY = g.CursorY == b.Height ? I16(1) : I16(g.CursorY + 1);
}
void MoveCursorLeft(Game& g, const Board& b) {
  KeepCursor(g);
  g.CursorX = g.CursorX == 1 ? b.Width : I16(g.CursorX - 1);
}
void MoveCursorRight(Game& g, const Board& b) {
  KeepCursor(g);
  g.CursorX = g.CursorX == b.Width ? I16(1) : I16(g.CursorX + 1);
}

bool CanZoomIn(const Game& g) { return g.CellSize <= 34; }
bool CanZoomOut(const Game& g) { return g.CellSize > 8; }

// The scroll and the half shifts stay as they are: after a centring the shift
// is half the old cell size until the next centring or whole view.
void ZoomIn(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  g.CellSize = I16(Round(g.CellSize * kZoomFactor));
  Refit(g, b, true);
}
void ZoomOut(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  g.CellSize = I16(Round(g.CellSize / kZoomFactor));
  Refit(g, b, true);
}

bool CanScroll(const Game& g, const Board& b, ScrollAxis axis, int delta) {
  const int scroll = axis == ScrollAxis::X ? g.ScrollX : g.ScrollY;
  const int size = axis == ScrollAxis::X ? b.Width : b.Height;
  return (delta > 0 ? scroll : -scroll) <= 6 * size;
}

void ScrollView(Game& g, const Board& b, ScrollAxis axis, int delta) {
  EraseBoardArea(g, b);
  std::int16_t& scroll = axis == ScrollAxis::X ? g.ScrollX : g.ScrollY;
  scroll = I16(scroll + delta);
  Refit(g, b, true);
}

bool ViewIsCentredOnCursor(const Game& g, const Board& b) {
  return g.ScrollX == b.CentreX - g.CursorX && g.ScrollY == b.CentreY - g.CursorY;
}

void CentreOnCursor(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  ComputeHalfShift(g, b);
  // Again where the new half shifts put the board.
  EraseBoardArea(g, b);
  g.ScrollX = I16(b.CentreX - g.CursorX);
  g.ScrollY = I16(b.CentreY - g.CursorY);
  Refit(g, b, true);
}

bool ViewDiffersFromWhole(const Game& g) {
  return g.ScrollX != 0 || g.ScrollY != 0 || g.HalfShiftX != 0 || g.HalfShiftY != 0 ||
         g.CellSize != g.LevelCellSize || g.Overtime > 0;
}

void WholeView(Game& g, const Board& b) {
  EraseBoardArea(g, b);
  g.ScrollX = g.ScrollY = g.HalfShiftX = g.HalfShiftY = 0;
  Refit(g, b, false);
}

}  // namespace pipelink
