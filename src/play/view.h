// Cursor moves, zoom, scroll, centring and the whole view.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

void MoveCursorUp(Game& g, const Board& b);
void MoveCursorDown(Game& g, const Board& b);
void MoveCursorLeft(Game& g, const Board& b);
void MoveCursorRight(Game& g, const Board& b);
// Straight to a cell of the playing area, as a click or a tap moves it.
void MoveCursorTo(Game& g, int x, int y);
void ZoomIn(Game& g, const Board& b);
void ZoomOut(Game& g, const Board& b);
enum class ScrollAxis { X, Y };
void ScrollView(Game& g, const Board& b, ScrollAxis axis, int delta);
void CentreOnCursor(Game& g, const Board& b);
void WholeView(Game& g, const Board& b);

// The guards the play loop tests before the view commands.
bool CanZoomIn(const Game& g);
bool CanZoomOut(const Game& g);
bool CanScroll(const Game& g, const Board& b, ScrollAxis axis, int delta);
bool ViewIsCentredOnCursor(const Game& g, const Board& b);
// Scrolled, shifted or zoomed away from the level's whole view.
bool ViewMovedFromWhole(const Game& g);
// The guard of W: moved, or in overtime.
bool ViewDiffersFromWhole(const Game& g);

}  // namespace pipelink
