// The level clock, the overtime with its closing walls, and the hints.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

enum class HintKind { FromEntry, FromCursor, AtCursor };  // keys a, A, r/R

void ClockTick(Game& g, Board& b);
void UpdatePipeInset(Game& g, Board& b);
void GiveHint(Game& g, Board& b, HintKind kind);

}  // namespace pipelink
