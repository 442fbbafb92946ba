#include "rules/trace.h"

#include "display/renderer.h"
#include "game/game.h"

namespace pipelink {

namespace {

// The heading a walk leaves a piece with, by the heading it entered with;
// Stop where the piece has no opening toward the cell the walk came from.
enum Next : std::int8_t { S, N, E, W, Stop };
static_assert(S == static_cast<int>(Heading::South) && W == static_cast<int>(Heading::West));

constexpr std::array<std::array<Next, 4>, 8> kNewHeading = {{
    //  South North East  West
    {{Stop, Stop, Stop, Stop}},  // (no kind)
    {{Stop, Stop, E, W}},        // Horizontal
    {{S, N, Stop, Stop}},        // Vertical
    {{Stop, W, S, Stop}},        // CornerSW
    {{W, Stop, N, Stop}},        // CornerNW
    {{E, Stop, Stop, N}},        // CornerNE
    {{Stop, E, Stop, S}},        // CornerSE
    {{Stop, Stop, Stop, Stop}},  // Wall
}};

constexpr std::array<CellPos, 4> kStep = {{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};  // S, N, E, W

}  // namespace

CellPos FollowPipe(const Board& b, LitMap& lit, CellPos start, Heading h) {
  CellPos p = start;
  for (;;) {
    const PieceKind k = b.At(p.X, p.Y).Kind;
    if (lit[p.X][p.Y] || k == Wall) return p;
    const Next t = kNewHeading[k][static_cast<int>(h)];
    if (t == Stop) return p;
    lit[p.X][p.Y] = true;
    h = static_cast<Heading>(t);
    p.X += kStep[t].X;
    p.Y += kStep[t].Y;
  }
}

void TracePipes(Game& g, Board& b) {
  LitMap lit{};
  const CellPos stop =
      FollowPipe(b, lit, {b.EntryX, b.EntryY}, b.Transposed ? Heading::East : Heading::South);
  // Either way this holds only when the walk left the exit cell through its
  // outer side into the wall beyond it.
  if (b.Transposed ? (stop.X > b.ExitX && stop.Y == b.ExitY) : (stop.X == b.ExitX && stop.Y > b.ExitY))
    g.Clock.Solved = true;
  FollowPipe(b, lit, {b.ExitX, b.ExitY}, b.Transposed ? Heading::West : Heading::North);

  for (int y = 1; y <= b.Height; ++y)
    for (int x = 1; x <= b.Width; ++x) {
      Cell& c = b.At(x, y);
      if (c.Lit == lit[x][y]) continue;
      c.Lit = lit[x][y];
      DrawCell(g, b, x, y);
      if (x == g.Cursor.CursorX && y == g.Cursor.CursorY)
        DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
    }
}

}  // namespace pipelink
