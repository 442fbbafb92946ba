// Finishing a level: walls, the optional quarter turn, the solution, the
// scramble.
#include "board/generator.h"
#include "platform/numeric.h"
#include "platform/rng.h"

namespace pipelink {

namespace {
constexpr double kTimeRate = 0.0044;
}  // namespace

void FinishBoard(Rng& rng, Board& b) {
  WallBorder(b);
  if (b.Transposed) TransposeBoard(b);
  RecordSolution(b);
  ScrambleLinks(rng, b);
  b.CentreX = I16(b.Width / 2 + b.Width % 2);
  b.CentreY = I16(b.Height / 2 + b.Height % 2);
  b.TimeRate = kTimeRate;
}

void WallBorder(Board& b) {
  for (int x = 0; x <= b.Width + 1; ++x) {
    b.At(x, 0).Kind = Wall;
    b.At(x, b.Height + 1).Kind = Wall;
  }
  for (int y = 0; y <= b.Height + 1; ++y) {
    b.At(0, y).Kind = Wall;
    b.At(b.Width + 1, y).Kind = Wall;
  }
}

// A quarter turn anticlockwise as seen on screen: the top edge becomes the
// left edge, so the path runs from west to east.
void TransposeBoard(Board& b) {
  const int w = b.Width, h = b.Height;
  const auto before = b.Cells;
  for (int x = 0; x <= w + 1; ++x)
    for (int y = 0; y <= h + 1; ++y) {
      Cell& c = b.At(y, w + 1 - x);
      c = before[x][y];
      const int nx = c.NextX, ny = c.NextY;
      c.NextX = I16(ny);
      c.NextY = I16(w + 1 - nx);
    }
  b.Width = I16(h);
  b.Height = I16(w);
  const int entryX = b.EntryX, exitX = b.ExitX;
  b.EntryX = 1;
  b.EntryY = I16(w + 1 - entryX);
  b.ExitX = I16(h);
  b.ExitY = I16(w + 1 - exitX);
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      Cell& c = b.At(x, y);
      if (c.OnPath) c.Kind = TurnAnticlockwise(c.Kind);
    }
}

void RecordSolution(Board& b) {
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      Cell& c = b.At(x, y);
      c.SolutionKind = c.Kind;
      c.Shown = true;
    }
}

// Each cell's draw turns its whole link, so a link ends turned by the sum of
// its cells' draws. Kept as the game has it: nothing stops a link, or the
// board, from coming out solved.
void ScrambleLinks(Rng& rng, Board& b) {
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      const int n = rng.Random(4);
      if (n == 0) continue;
      const std::int16_t link = b.At(x, y).LinkId;
      for (int lx = 1; lx <= b.Width; ++lx)
        for (int ly = 1; ly <= b.Height; ++ly) {
          Cell& c = b.At(lx, ly);
          if (c.LinkId != link) continue;
          for (int t = 0; t < n; ++t) c.Kind = TurnClockwise(c.Kind);
        }
    }
}

}  // namespace pipelink
