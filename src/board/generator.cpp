// Placeholder board: a fixed 6x6 of straights, enough for the flow to run.
#include "board/generator.h"

#include "display/layout.h"
#include "game/game.h"

namespace pipelink {

void GenerateBoard(Game& g, Board& b) {
  g.ScrollX = g.ScrollY = g.HalfShiftX = g.HalfShiftY = 0;
  b.Width = 6;
  b.Height = 6;
  b.Area = 36;
  g.PrevCursorX = g.PrevCursorY = 1;
  b.EntryX = 1;
  b.EntryY = 1;
  b.ExitX = 1;
  b.ExitY = 6;
  int link = 1;
  for (int x = 0; x <= b.Width + 1; ++x)
    for (int y = 0; y <= b.Height + 1; ++y) {
      Cell& c = b.At(x, y);
      const bool inside = b.InPlayingArea(x, y);
      c = Cell{};
      c.Kind = inside ? Horizontal : Wall;
      c.SolutionKind = inside ? Vertical : Wall;
      c.Shown = inside;
      c.LinkId = static_cast<std::int16_t>(inside ? link++ : 0);
    }
  FitBoardView(g, b, false);
  g.CursorX = b.EntryX;
  g.CursorY = b.EntryY;
  b.CentreX = 3;
  b.CentreY = 3;
  b.TimeRate = 0.0044;
}

}  // namespace pipelink
