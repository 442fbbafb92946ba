// The level clock, the overtime with its closing walls, and the hints.
#pragma once

#include "board/board.h"

namespace pipelink {

struct Game;

enum class HintKind { FromEntry, FromCursor, AtCursor };  // keys a, A, r/R

void ClockTick(Game& g, Board& b);
// How many of the clock's next ticks, at most `most`, leave the picture as
// it is: the time bar's pixels, the pipes' width, the walls.
int TicksUnseen(const Game& g, const Board& b, int most);
void UpdatePipeInset(Game& g, Board& b);
void GiveHint(Game& g, Board& b, HintKind kind);

}  // namespace pipelink
