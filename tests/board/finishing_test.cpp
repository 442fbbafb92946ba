#include <gtest/gtest.h>

#include <map>

#include "board/generator.h"
#include "board/pipe_walk.h"
#include "display/layout.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

// A board of the given size with links and a path laid, not yet finished.
void LayOut(Game& g, Board& b, int w, int h) {
  b.Width = static_cast<std::int16_t>(w);
  b.Height = static_cast<std::int16_t>(h);
  while (!LayOutLevel(g.EffectsRandom, b)) {
  }
}

TEST(TransposeBoard, ASixByTwentyBoardTurnsOnItsSide) {
  auto tg = test::MakeGame(3);
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  LayOut(g, b, 6, 20);
  WallBorder(b);
  const Board before = b;
  b.Transposed = true;
  FinishBoard(g.EffectsRandom, b);

  EXPECT_EQ(b.Width, 20);
  EXPECT_EQ(b.Height, 6);
  EXPECT_EQ(b.Area, 120);
  EXPECT_EQ(b.EntryX, 1);
  EXPECT_EQ(b.EntryY, 7 - before.EntryX);
  EXPECT_EQ(b.ExitX, 20);
  EXPECT_EQ(b.ExitY, 7 - before.ExitX);
  // Every cell moves whole from (x, y) to (y, 7 - x); path pieces turn with it.
  for (int x = 1; x <= 6; ++x)
    for (int y = 1; y <= 20; ++y) {
      const Cell& was = before.At(x, y);
      const Cell& now = b.At(y, 7 - x);
      ASSERT_EQ(now.LinkId, was.LinkId);
      ASSERT_EQ(now.OnPath, was.OnPath);
      ASSERT_EQ(now.SolutionKind, was.OnPath ? TurnAnticlockwise(was.Kind) : was.Kind);
    }
  // The ring is walls, the cells beside the entry and the exit included.
  for (int x = 0; x <= 21; ++x) EXPECT_EQ(b.At(x, 0).Kind, Wall) << x;
  for (int x = 0; x <= 21; ++x) EXPECT_EQ(b.At(x, 7).Kind, Wall) << x;
  for (int y = 0; y <= 7; ++y) EXPECT_EQ(b.At(0, y).Kind, Wall) << y;
  for (int y = 0; y <= 7; ++y) EXPECT_EQ(b.At(21, y).Kind, Wall) << y;
  // Solved, the pipe runs in from the west and out to the east.
  EXPECT_TRUE(kJoins[b.At(b.EntryX, b.EntryY).SolutionKind] & West);
  EXPECT_TRUE(kJoins[b.At(b.ExitX, b.ExitY).SolutionKind] & East);
  EXPECT_TRUE(test::PipeRunsThrough(b, true, true));
  const Cell& exit = b.At(b.ExitX, b.ExitY);
  EXPECT_EQ(exit.NextX, 21);
  EXPECT_EQ(exit.NextY, b.ExitY);
}

TEST(FinishBoard, CentreCellRoundsUpOnOddSides) {
  struct Case {
    int w, h, cx, cy;
  };
  const Case cases[] = {{6, 7, 3, 4}, {7, 6, 4, 3}, {34, 33, 17, 17}, {19, 20, 10, 10}};
  for (const Case& c : cases) {
    auto tg = test::MakeGame();
    Board& b = tg->g.CurrentBoard;
    LayOut(tg->g, b, c.w, c.h);
    FinishBoard(tg->g.EffectsRandom, b);
    EXPECT_EQ(b.CentreX, c.cx) << c.w << "x" << c.h;
    EXPECT_EQ(b.CentreY, c.cy) << c.w << "x" << c.h;
  }
}

TEST(FinishBoard, LeavesABoardTheViewFitsWithTheCursorOnTheEntry) {
  auto tg = test::MakeGame(5);
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  LayOut(g, b, 20, 15);
  b.Transposed = false;
  FinishBoard(g.EffectsRandom, b);
  EXPECT_EQ(b.CentreX, 10);
  EXPECT_EQ(b.CentreY, 8);
  // What the level loop does next.
  FitBoardView(g, b, CellSizeChoice::Fit);
  g.Cursor.CursorX = b.EntryX;
  g.Cursor.CursorY = b.EntryY;
  EXPECT_EQ(g.View.CellSize, 25);
  EXPECT_EQ(g.View.BoardOriginX, 60);
  EXPECT_EQ(g.View.BoardOriginY, 20);
  EXPECT_EQ(g.Cursor.CursorX, b.EntryX);
  EXPECT_EQ(g.Cursor.CursorY, 1);
  EXPECT_EQ(b.TimeRate, 0.0044);
}

// The draws ScrambleLinks will make on a board of `cells` cells, read from a
// copy of the generator.
std::vector<int> PeekDraws(const Game& g, int cells) {
  Rng peek = g.EffectsRandom;
  std::vector<int> draws;
  for (int i = 0; i < cells; ++i) draws.push_back(peek.Random(4));
  return draws;
}

TEST(ScrambleLinks, AOneCellLinkDrawingZeroAndATwoCellLinkDrawingOneAndThreeStayPut) {
  // Columns: a one-cell link, then one link of two cells.
  Board b = test::BoardFromRows({"-7r"});
  b.At(3, 1).LinkId = b.At(2, 1).LinkId;
  auto tg = test::MakeGame();
  Game& g = tg->g;
  std::uint64_t seed = 1;
  for (;; ++seed) {
    g.EffectsRandom.Seed(seed);
    if (PeekDraws(g, 3) == std::vector<int>{0, 1, 3}) break;
  }
  ScrambleLinks(g.EffectsRandom, b);
  EXPECT_EQ(test::RowsOf(b), std::vector<std::string>{"-7r"}) << "seed " << seed;
}

TEST(ScrambleLinks, ALinkTurnsClockwiseByTheSumOfItsCellsDraws) {
  auto tg = test::MakeGame(9);
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  LayOut(g, b, 13, 11);
  WallBorder(b);
  RecordSolution(b);
  const std::vector<int> draws = PeekDraws(g, b.Area);
  std::map<int, int> turn;
  int i = 0;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) turn[b.At(x, y).LinkId] += draws[i++];
  ScrambleLinks(g.EffectsRandom, b);
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      const Cell& c = b.At(x, y);
      PieceKind k = c.SolutionKind;
      for (int t = 0; t < turn[c.LinkId] % 4; ++t) k = TurnClockwise(k);
      ASSERT_EQ(c.Kind, k) << x << "," << y;
    }
  for (int x = 0; x <= b.Width + 1; ++x) EXPECT_EQ(b.At(x, 0).Kind, Wall);
}

}  // namespace
}  // namespace pipelink
