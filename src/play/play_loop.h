// One level, pass after pass, until it is solved, given up, lost or quit.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

void PlayLevel(Game& g, Board& b);

// One pass: the clock, at most one key and its command, the solved test, the
// pass's wait. False when the level ends. reference carries the clock's
// hundredths from one pass to the next.
bool PlayPass(Game& g, Board& b, int& reference);

// The clock test of a pass: reference is the hundredths of the previous
// pass's last clock reading, hundredths those of this pass's first one.
bool PassTicks(int reference, int hundredths);

// Keys F, D and S: turns every cell of the cursor's link by rule, or buzzes
// for buzzMs when the cursor is on a fixed cell.
void TurnCursorLink(Game& g, Board& b, PieceKind (*rule)(PieceKind), int buzzMs);

}  // namespace pipelink
