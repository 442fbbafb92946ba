// Placeholder view control.
#include "play/view.h"

#include "game/game.h"

namespace pipelink {

void MoveCursorUp(Game&, const Board&) {}
void MoveCursorDown(Game&, const Board&) {}
void MoveCursorLeft(Game&, const Board&) {}
void MoveCursorRight(Game&, const Board&) {}
void ZoomIn(Game&, const Board&) {}
void ZoomOut(Game&, const Board&) {}
void ScrollView(Game&, const Board&, ScrollAxis, int) {}
void CentreOnCursor(Game&, const Board&) {}
void WholeView(Game&, const Board&) {}

}  // namespace pipelink
