#include "rules/trace.h"

#include "display/renderer.h"
#include "game/game.h"

namespace pipelink {

namespace {

// The heading a walk leaves a piece with, by the heading it entered with;
// Stop where the piece has no opening toward the cell the walk came from.
enum Next : std::int8_t { S, N, E, W, Stop };
static_assert(S == static_cast<int>(Heading::South) && W == static_cast<int>(Heading::West));

// The side each heading moves toward, and the step it takes.
constexpr std::array<Side, 4> kToward = {South, North, East, West};
constexpr std::array<CellPos, 4> kStep = {{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};

// A walk moving south enters a piece by its north side and leaves by the
// other side the piece joins.
constexpr Next NextHeading(int kind, int heading) {
  const std::uint8_t joins = kJoins[kind];
  const std::uint8_t entered = TurnSides(kToward[heading], 2);
  if (!(joins & entered)) return Stop;
  const std::uint8_t leaves = joins & ~entered;
  for (int h = 0; h < 4; ++h)
    if (kToward[h] == leaves) return static_cast<Next>(h);
  return Stop;
}

constexpr std::array<std::array<Next, 4>, 8> kNewHeading = [] {
  std::array<std::array<Next, 4>, 8> t{};
  for (int k = 0; k < 8; ++k)
    for (int h = 0; h < 4; ++h) t[k][h] = NextHeading(k, h);
  return t;
}();

static_assert(kNewHeading[Vertical][S] == S && kNewHeading[Horizontal][W] == W,
              "a straight keeps the heading");
static_assert(kNewHeading[Horizontal][S] == Stop && kNewHeading[Wall][E] == Stop, "no way in, no way on");
static_assert(kNewHeading[CornerSW][E] == S && kNewHeading[CornerSW][N] == W &&
                  kNewHeading[CornerNE][S] == E && kNewHeading[CornerSE][W] == S,
              "a corner turns the walk toward its other side");
static_assert(
    [] {
      constexpr Next kBack[4] = {N, S, W, E};
      for (int k = 0; k < 8; ++k)
        for (int h = 0; h < 4; ++h) {
          const Next t = kNewHeading[k][h];
          if (t != Stop && kNewHeading[k][kBack[t]] != kBack[h]) return false;
        }
      return true;
    }(),
    "every pipe can be walked both ways");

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
