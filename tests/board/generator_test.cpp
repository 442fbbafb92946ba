#include "board/generator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/pipe_walk.h"
#include "display/layout.h"
#include "flow/flow.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::PipeRunsThrough;

// Where a cell of the finished board stood while it was generated, so that
// its pass-1 link number can be told.
int GeneratedCellNumber(const Board& b, bool transposed, int x, int y) {
  if (!transposed) return (x - 1) * b.Height + y;
  // Before the turn: width b.Height, height b.Width, cell (b.Height + 1 - y, x).
  return (b.Height - y) * b.Width + x;
}

// Every invariant of a fresh board; returns the first one broken, or "".
std::string CheckFreshBoard(const Game& g, const Board& b) {
  const bool t = g.CurrentBoard.Transposed;
  if (b.Width < 6 || b.Width > 34 || b.Height < 6 || b.Height > 34) return "size";
  if (b.Area != b.Width * b.Height) return "area";
  for (int x = 0; x <= b.Width + 1; ++x)
    for (int y = 0; y <= b.Height + 1; ++y) {
      const Cell& c = b.At(x, y);
      if (!b.InPlayingArea(x, y)) {
        if (c.Kind != Wall) return "ring not wall";
        continue;
      }
      if (c.Kind < 1 || c.Kind > 6 || c.SolutionKind < 1 || c.SolutionKind > 6) return "kind";
      if (c.Lit) return "lit";
      if (!c.Shown) return "not shown";
      if (c.LinkId <= 0) return "link id";
    }

  // Entry and exit on their edges.
  if (!t && (b.EntryY != 1 || b.ExitY != b.Height || b.EntryX < 1 || b.EntryX > b.Width || b.ExitX < 1 ||
             b.ExitX > b.Width))
    return "upright entry/exit";
  if (t && (b.EntryX != 1 || b.ExitX != b.Width || b.EntryY < 1 || b.EntryY > b.Height || b.ExitY < 1 ||
            b.ExitY > b.Height))
    return "transposed entry/exit";

  // The chain, through path cells only, to the border cell beyond the exit.
  int x = b.EntryX, y = b.EntryY, chain = 0;
  for (;;) {
    if (!b.InPlayingArea(x, y) || !b.At(x, y).OnPath) return "chain leaves the path";
    if (++chain > b.Area) return "chain loops";
    const Cell& c = b.At(x, y);
    if (std::abs(c.NextX - x) + std::abs(c.NextY - y) != 1) return "chain gap";
    if (x == b.ExitX && y == b.ExitY) {
      const int bx = t ? b.Width + 1 : x, by = t ? y : b.Height + 1;
      if (c.NextX != bx || c.NextY != by) return "exit not chained out";
      break;
    }
    x = c.NextX;
    y = c.NextY;
  }
  int onPath = 0;
  for (int cx = 1; cx <= b.Width; ++cx)
    for (int cy = 1; cy <= b.Height; ++cy) onPath += b.At(cx, cy).OnPath;
  if (onPath != chain) return "path cell off the chain";

  // Links: pass-1 numbers are the cell's own, pass-2 numbers run on from the
  // area without a gap; every cell of a link is turned alike.
  std::map<int, std::vector<std::pair<int, int>>> links;
  for (int cx = 1; cx <= b.Width; ++cx)
    for (int cy = 1; cy <= b.Height; ++cy) links[b.At(cx, cy).LinkId].push_back({cx, cy});
  const int largest = std::max(2, Round(b.Area * 0.04));
  int next = b.Area + 1;
  for (const auto& [id, cells] : links) {
    if (id <= b.Area) {
      if (cells.size() != 1) return "pass-1 link with several cells";
      if (GeneratedCellNumber(b, t, cells[0].first, cells[0].second) != id) return "pass-1 number";
    } else {
      if (id != next++) return "pass-2 numbers not consecutive";
      if (static_cast<int>(cells.size()) > largest) return "pass-2 link too large";
    }
    bool alike = false;
    for (int turn = 0; turn < 4 && !alike; ++turn) {
      alike = true;
      for (auto [cx, cy] : cells) {
        PieceKind k = b.At(cx, cy).SolutionKind;
        for (int i = 0; i < turn; ++i) k = TurnClockwise(k);
        if (k != b.At(cx, cy).Kind) alike = false;
      }
    }
    if (!alike) return "link cells turned differently";
  }

  if (g.Cursor.CursorX != b.EntryX || g.Cursor.CursorY != b.EntryY) return "cursor";
  if (g.Cursor.PrevCursorX != 1 || g.Cursor.PrevCursorY != 1) return "previous cursor";
  if (g.View.ScrollX || g.View.ScrollY || g.View.HalfShiftX || g.View.HalfShiftY) return "view moved";
  if (g.View.CellSize < 8 || g.View.CellSize > 34) return "cell size";
  if (b.CentreX != (b.Width + 1) / 2 || b.CentreY != (b.Height + 1) / 2) return "centre";
  if (b.TimeRate != 0.0044) return "time rate";
  if (!PipeRunsThrough(b, t, /*solution=*/true)) return "solution does not run through";
  return "";
}

TEST(GenerateBoard, EveryFreshBoardKeepsTheInvariants) {
  // Ten thousand seeds, half of them transposed, shared among a few threads,
  // each with its own game. One board per game is generated over and over,
  // as the game does, so nothing may depend on what an earlier level left.
  constexpr int kSeeds = 10000, kThreads = 8;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &failures] {
      auto tg = test::MakeGame();
      Game& g = tg->g;
      for (int seed = 1 + t; seed <= kSeeds; seed += kThreads) {
        g.BoardRandom.Seed(static_cast<std::uint64_t>(seed));
        g.CurrentBoard.Transposed = seed % 2 == 0;
        g.View.ScrollX = 3;
        g.View.HalfShiftY = 5;
        GenerateLevel(g, g.CurrentBoard);
        const std::string broken = CheckFreshBoard(g, g.CurrentBoard);
        if (!broken.empty()) {
          failures[t] = "seed " + std::to_string(seed) + ": " + broken;
          return;
        }
      }
    });
  for (std::thread& th : threads) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
}

TEST(GenerateBoard, SameSeedSameBoard) {
  auto a = test::MakeGame(7), b = test::MakeGame(7);
  a->g.CurrentBoard.Transposed = b->g.CurrentBoard.Transposed = true;
  GenerateBoard(a->g.EffectsRandom, a->g.CurrentBoard);
  GenerateBoard(b->g.EffectsRandom, b->g.CurrentBoard);
  EXPECT_EQ(test::RowsOf(a->g.CurrentBoard), test::RowsOf(b->g.CurrentBoard));
  EXPECT_EQ(a->g.EffectsRandom.Next(), b->g.EffectsRandom.Next());
}

TEST(ChooseSize, EachSideIsDrawnOnItsOwn) {
  // Thin boards both ways, entry and exit sharing a column, and every side
  // length from 6 to 34.
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  bool tall = false, wide = false, shared = false;
  std::map<int, int> widths;
  for (std::uint64_t seed = 1; seed <= 100000; ++seed) {
    g.EffectsRandom.Seed(seed);
    ChooseSize(g.EffectsRandom, b);
    ChooseEntryAndExit(g.EffectsRandom, b);
    ++widths[b.Width];
    tall |= b.Width == 6 && b.Height == 34;
    wide |= b.Width == 34 && b.Height == 6;
    shared |= b.EntryX == b.ExitX;
  }
  EXPECT_TRUE(tall);
  EXPECT_TRUE(wide);
  EXPECT_TRUE(shared);
  EXPECT_EQ(widths.begin()->first, 6);
  EXPECT_EQ(widths.rbegin()->first, 34);
  EXPECT_EQ(widths.size(), 29u);
}

}  // namespace
}  // namespace pipelink
