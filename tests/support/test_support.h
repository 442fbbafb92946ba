// Shared fixtures: a game on the headless machine, and boards built by hand.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "board/board.h"
#include "game/game.h"

namespace pipelink::test {

// How long drawing takes on the test's machine. Tests that count waits and
// time animations mean instant drawing, the fixture's default; tests of
// what the player sees while drawing runs ask for the modelled speed.
enum class Drawing { Instant, Modelled };

// A game on its own headless machine, with graphics started, the layout
// reset, the play viewport selected and the level palette loaded.
struct TestGame {
  explicit TestGame(std::uint64_t seed = 1, Drawing drawing = Drawing::Instant);
  HeadlessPlatform sys;
  Game g;
};
std::unique_ptr<TestGame> MakeGame(std::uint64_t seed = 1, Drawing drawing = Drawing::Instant);

// Builds a board from rows of piece symbols, top row first:
//   '-' Horizontal  '|' Vertical  '7' CornerSW  'J' CornerNW  'L' CornerNE  'r' CornerSE
// The ring is walls; every cell gets its own link (numbered 1, 2, ... column
// by column), Shown true, Lit false, SolutionKind = Kind, OnPath false.
// Entry and exit are given as columns (upright) or rows (transposed) by the
// caller through the fields after the call.
Board BoardFromRows(std::initializer_list<std::string_view> rows);
// A board of random pieces as big as a level's, every cell in some link,
// every litEvery-th cell (by x + y) lit; entry and exit in the middle column.
Board PatternBoard(Rng& rng, int width, int height, int litEvery = 3);
PieceKind KindFromSymbol(char c);
char SymbolOfKind(PieceKind k);
// The board's kinds as rows of symbols, walls as '#', ring excluded.
std::vector<std::string> RowsOf(const Board& b);

// Counts pixels of the screen with entry e inside the rectangle (screen
// coordinates, inclusive); the whole screen when no rectangle is given.
int CountEntry(const Graphics& gfx, int e, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479);

}  // namespace pipelink::test
