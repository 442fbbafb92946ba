// The board: a rectangle of pipe pieces inside a ring of walls, with links of
// cells that turn together.
#pragma once

#include <array>
#include <cstdint>

namespace pipelink {

class Rng;

enum PieceKind : std::int8_t {
  Horizontal = 1,  // west and east
  Vertical = 2,    // north and south
  CornerSW = 3,    // west and south
  CornerNW = 4,    // west and north
  CornerNE = 5,    // north and east
  CornerSE = 6,    // east and south
  Wall = 7,        // the border ring; joins nothing
};

// Sides a piece joins, as a bit set, clockwise from north.
enum Side : std::uint8_t { North = 1, East = 2, South = 4, West = 8 };

// A set of sides after the given number of quarter turns clockwise, as seen
// on screen: north becomes east, west becomes north.
constexpr std::uint8_t TurnSides(std::uint8_t sides, int quarterTurns) {
  const int q = (quarterTurns % 4 + 4) % 4;
  const unsigned s = sides & 15u;
  return static_cast<std::uint8_t>(((s << q) | (s >> (4 - q))) & 15u);
}
static_assert(TurnSides(North | West, 1) == (North | East) && TurnSides(East, -1) == North &&
                  TurnSides(South, 2) == North && TurnSides(West, 4) == West,
              "a quarter turn clockwise takes north to east and west to north");

// A cell's column and row; also any other place on a grid of cells.
struct CellPos {
  int X = 0, Y = 0;
  bool operator==(const CellPos&) const = default;
};

struct Cell {
  bool Shown = false;
  PieceKind Kind = Wall;
  PieceKind SolutionKind = Wall;
  bool Lit = false;
  // > 0 a link, 0 a fixed cell, -1 not yet linked (generator only).
  std::int16_t LinkId = 0;
  bool OnPath = false;
  std::int16_t NextX = 0;
  std::int16_t NextY = 0;
};

struct Board {
  static constexpr int kCells = 36;  // 34 playing columns or rows plus the ring

  std::int16_t Width = 0;
  std::int16_t Height = 0;
  // The path runs west to east instead of north to south.
  bool Transposed = false;
  std::int16_t EntryX = 0, EntryY = 0;
  std::int16_t ExitX = 0, ExitY = 0;
  std::int16_t CentreX = 0, CentreY = 0;
  double TimeRate = 0.0;
  // Column first, then row: Cells[x][y].
  std::array<std::array<Cell, kCells>, kCells> Cells{};
  std::int16_t Area = 0;

  Cell& At(int x, int y) { return Cells[x][y]; }
  const Cell& At(int x, int y) const { return Cells[x][y]; }
  bool InPlayingArea(int x, int y) const { return x >= 1 && x <= Width && y >= 1 && y <= Height; }
};

// Which sides each kind joins, indexed by kind (0 and 7 join nothing). The
// rotation rules, the hidden path's pieces and the tracer's turns are all
// worked out from this one table.
inline constexpr std::array<std::uint8_t, 8> kJoins = {
    0,              // unused
    West | East,    // Horizontal
    North | South,  // Vertical
    West | South,   // CornerSW
    West | North,   // CornerNW
    North | East,   // CornerNE
    East | South,   // CornerSE
    0,              // Wall
};

// The piece that joins exactly these sides; Wall for a set no piece joins.
constexpr PieceKind KindJoining(std::uint8_t sides) {
  for (int k = Horizontal; k <= CornerSE; ++k)
    if (kJoins[k] == sides) return static_cast<PieceKind>(k);
  return Wall;
}
static_assert(
    [] {
      for (int k = Horizontal; k <= CornerSE; ++k)
        if (KindJoining(kJoins[k]) != k) return false;
      return true;
    }(),
    "no two pieces join the same sides");

// Boards drawn as text (the title's picture, hand-made boards in tests):
//   '-' Horizontal  '|' Vertical  '7' CornerSW  'J' CornerNW  'L' CornerNE  'r' CornerSE
// and anything else a Wall.
constexpr PieceKind KindOfSymbol(char c) {
  switch (c) {
    case '-':
      return Horizontal;
    case '|':
      return Vertical;
    case '7':
      return CornerSW;
    case 'J':
      return CornerNW;
    case 'L':
      return CornerNE;
    case 'r':
      return CornerSE;
    default:
      return Wall;
  }
}

PieceKind TurnClockwise(PieceKind k);
PieceKind TurnAnticlockwise(PieceKind k);
PieceKind TurnHalf(PieceKind k);
PieceKind RandomKind(Rng& rng);

}  // namespace pipelink
