// Follows the pipe of a board from the entry side, for the generator's tests
// and statistics: independent of the game's own tracer.
#pragma once

#include "board/board.h"

namespace pipelink::test {

// True when the pipe entering the entry cell from outside (north, or west
// when transposed) runs joined side to joined side and leaves the exit cell
// through its outer side (south, or east). `solution` walks SolutionKind.
inline bool PipeRunsThrough(const Board& b, bool transposed, bool solution) {
  const Side in = transposed ? West : North;
  const Side out = transposed ? East : South;
  int x = b.EntryX, y = b.EntryY;
  Side from = in;
  for (int steps = 0; steps <= b.Width * b.Height; ++steps) {
    const Cell& c = b.At(x, y);
    const std::uint8_t joins = kJoins[solution ? c.SolutionKind : c.Kind];
    if (!(joins & from)) return false;
    const Side leave = static_cast<Side>(joins & ~from);
    const int nx = x + (leave == East) - (leave == West);
    const int ny = y + (leave == South) - (leave == North);
    if (!b.InPlayingArea(nx, ny)) return x == b.ExitX && y == b.ExitY && leave == out;
    x = nx;
    y = ny;
    from = static_cast<Side>(TurnSides(leave, 2));
  }
  return false;
}

}  // namespace pipelink::test
