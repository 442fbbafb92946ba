#include <gtest/gtest.h>

#include "board/generator.h"
#include "board/pipe_walk.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

// An upright board of `w` x `h` ready for a path: every cell off the path,
// entry and exit in the given columns.
Board EmptyBoard(int w, int h, int entryX, int exitX) {
  Board b;
  b.Width = static_cast<std::int16_t>(w);
  b.Height = static_cast<std::int16_t>(h);
  b.Area = static_cast<std::int16_t>(w * h);
  b.EntryX = static_cast<std::int16_t>(entryX);
  b.EntryY = 1;
  b.ExitX = static_cast<std::int16_t>(exitX);
  b.ExitY = b.Height;
  for (int x = 0; x <= w + 1; ++x)
    for (int y = 0; y <= h + 1; ++y) b.At(x, y).Kind = b.InPlayingArea(x, y) ? Horizontal : Wall;
  return b;
}

Waypoints Points(std::initializer_list<CellPos> cells) {
  Waypoints w;
  std::copy(cells.begin(), cells.end(), w.begin());
  return w;
}

TEST(ChooseWaypoint, ScoresTheFirstSignedAndTheRestWithAbsoluteColumns) {
  struct Case {
    const char* what;
    Waypoints w;
    CellPos from;
    int chosen;  // index into w
  };
  const CellPos far{30, 30};
  const Case cases[] = {
      // (1,3) from (5,1): first waypoint scores -4 + 2; (5,4) scores 0 + 3.
      {"first waypoint's column counts signed",
       Points({{1, 3}, {5, 4}, far, far, far, far, far, far}),
       {5, 1},
       0},
      // The same cells the other way round: (1,3) as waypoint 2 scores 4 + 2.
      {"later waypoints count the column difference unsigned",
       Points({{5, 4}, {1, 3}, far, far, far, far, far, far}),
       {5, 1},
       0},
      // From (4,6): (4,3) scores 0 - 3, (4,9) scores 0 + 3.
      {"the row difference stays signed: higher up comes first",
       Points({far, {4, 9}, {4, 3}, far, far, far, far, far}),
       {4, 6},
       2},
      {"equal scores go to the lower number",
       Points({far, {5, 5}, {3, 5}, far, far, far, far, far}),
       {4, 4},
       1},
      {"equal scores go to the lower number, first waypoint included",
       Points({{5, 5}, {3, 5}, far, far, far, far, far, far}),
       {4, 4},
       0},
  };
  for (const Case& c : cases) {
    Waypoints w = c.w;
    const CellPos expected = c.w[c.chosen];
    EXPECT_EQ(ChooseWaypoint(w, c.from), expected) << c.what;
    EXPECT_EQ(w[c.chosen], (CellPos{kUsedWaypoint, kUsedWaypoint})) << c.what;
  }
}

TEST(ChooseWaypoint, EightCallsHandOutEveryWaypointOnce) {
  Waypoints w = Points({{1, 3}, {34, 34}, {1, 3}, {17, 20}, {34, 3}, {1, 34}, {5, 5}, {5, 5}});
  const Waypoints original = w;
  std::array<int, kWaypoints> handedOut{};
  CellPos at{34, 1};
  for (int i = 0; i < kWaypoints; ++i) {
    at = ChooseWaypoint(w, at);
    for (int k = 0; k < kWaypoints; ++k)
      if (original[k] == at && w[k] == CellPos{kUsedWaypoint, kUsedWaypoint} && !handedOut[k]) {
        handedOut[k] = 1;
        break;
      }
  }
  for (int k = 0; k < kWaypoints; ++k) EXPECT_EQ(handedOut[k], 1) << k;
}

TEST(DrawWaypoints, NeverInTheTopTwoRowsAndEachApartFromAnEarlierOne) {
  auto tg = test::MakeGame();
  Board b = EmptyBoard(6, 6, 1, 6);
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    tg->g.EffectsRandom.Seed(seed);
    Waypoints w;
    DrawWaypoints(tg->g.EffectsRandom, b, w);
    for (int k = 0; k < kWaypoints; ++k) {
      ASSERT_GE(w[k].X, 1);
      ASSERT_LE(w[k].X, 6);
      ASSERT_GE(w[k].Y, 3);
      ASSERT_LE(w[k].Y, 6);
      if (k == 0) continue;
      bool apart = false;
      for (int j = 0; j < k; ++j) apart |= w[j].X != w[k].X && w[j].Y != w[k].Y;
      ASSERT_TRUE(apart) << "seed " << seed << " waypoint " << k + 1;
    }
  }
}

TEST(WalkTo, AWalkOntoItsOwnCellEntersNothingAndDrawsNothing) {
  auto tg = test::MakeGame();
  Board b = EmptyBoard(6, 6, 1, 6);
  PathSoFar path;
  path.Cells[0] = {3, 4};
  path.Length = 1;
  b.At(3, 4).OnPath = true;
  Rng before = tg->g.EffectsRandom;
  WalkTo(tg->g.EffectsRandom, b, path, {3, 4}, {3, 4});
  EXPECT_FALSE(path.Failed);
  EXPECT_EQ(path.Length, 1);
  EXPECT_EQ(tg->g.EffectsRandom.Next(), before.Next());
}

TEST(WalkTo, AStaircaseThatNeverMovesAwayFromTheTarget) {
  auto tg = test::MakeGame();
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    tg->g.EffectsRandom.Seed(seed);
    Board b = EmptyBoard(10, 10, 1, 10);
    PathSoFar path;
    path.Cells[0] = {8, 2};
    path.Length = 1;
    WalkTo(tg->g.EffectsRandom, b, path, {8, 2}, {3, 7});
    ASSERT_FALSE(path.Failed);
    ASSERT_EQ(path.Length, 1 + 5 + 5);
    for (int i = 1; i < path.Length; ++i) {
      const CellPos a = path.Cells[i - 1], c = path.Cells[i];
      ASSERT_EQ(a.X - c.X + c.Y - a.Y, 1) << "each step west or south, one cell";
      ASSERT_TRUE(b.At(c.X, c.Y).OnPath);
    }
    ASSERT_EQ(path.Cells[path.Length - 1], (CellPos{3, 7}));
  }
}

TEST(WalkTo, SteppingOntoThePathFailsAndStopsTheWalk) {
  auto tg = test::MakeGame();
  Board b = EmptyBoard(6, 6, 1, 6);
  // A wall of path cells across row 3: any walk from row 1 to row 5 meets it.
  for (int x = 1; x <= 6; ++x) b.At(x, 3).OnPath = true;
  PathSoFar path;
  path.Cells[0] = {2, 1};
  path.Length = 1;
  WalkTo(tg->g.EffectsRandom, b, path, {2, 1}, {4, 5});
  EXPECT_TRUE(path.Failed);
  const CellPos last = path.Cells[path.Length - 1];
  EXPECT_LE(last.Y, 2) << "nothing appended past the crossing";
  const Rng after = tg->g.EffectsRandom;
  WalkTo(tg->g.EffectsRandom, b, path, {4, 5}, {6, 6});
  EXPECT_EQ(tg->g.EffectsRandom.Next(), Rng(after).Next()) << "a failed path walks no further";
}

TEST(WalkPath, AWaypointRepeatedLaterAlwaysFailsTheAttempt) {
  // From the entry (6,1): waypoint 1 at (1,6) scores -5 + 5 = 0 and comes
  // first; from there (2,4) scores 1 - 2 = -1, below the repeat's 0; from
  // (2,4) the repeat of (1,6) scores 1 + 2 = 3 and is next, so the walk must
  // end on a cell already on the path.
  const CellPos away{6, 6};
  const Waypoints repeated = Points({{1, 6}, {2, 4}, {1, 6}, away, away, away, away, away});
  const Waypoints control = Points({{1, 6}, {2, 4}, {3, 3}, away, away, away, away, away});
  auto tg = test::MakeGame();
  int controlSucceeded = 0;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    tg->g.EffectsRandom.Seed(seed);
    Board b = EmptyBoard(6, 6, 6, 6);
    Waypoints w = repeated;
    PathSoFar path;
    EXPECT_FALSE(WalkPath(tg->g.EffectsRandom, b, w, path)) << "seed " << seed;
    EXPECT_TRUE(path.Failed);

    tg->g.EffectsRandom.Seed(seed);
    Board c = EmptyBoard(6, 6, 6, 6);
    Waypoints v = control;
    PathSoFar other;
    controlSucceeded += WalkPath(tg->g.EffectsRandom, c, v, other);
  }
  EXPECT_GT(controlSucceeded, 0);
}

TEST(WalkPath, AWaypointOnTheExitLeavesAZeroWalkAndTheExitStillLinksBelow) {
  // From the entry (1,1) waypoints 2..8 at (2,3) come first (1 + 2 against
  // 0 + 5), then waypoint 1, the exit (1,6); the walk to the exit is empty.
  auto tg = test::MakeGame();
  int laid = 0;
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    tg->g.EffectsRandom.Seed(seed);
    Board b = EmptyBoard(6, 6, 1, 1);
    Waypoints w = Points({{1, 6}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}});
    PathSoFar path;
    if (!WalkPath(tg->g.EffectsRandom, b, w, path)) continue;
    ++laid;
    EXPECT_EQ(path.Cells[path.Length - 1], (CellPos{1, 6}));
    // (1,1) to (2,3) is three steps, (2,3) to (1,6) four.
    EXPECT_EQ(path.Length, 1 + 3 + 4);
    LinkChain(b, path);
    SetPathKinds(b);
    EXPECT_EQ(b.At(1, 6).NextX, 1);
    EXPECT_EQ(b.At(1, 6).NextY, 7);
    EXPECT_TRUE(kJoins[b.At(1, 1).Kind] & North);
    EXPECT_TRUE(kJoins[b.At(1, 6).Kind] & South);
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y) b.At(x, y).SolutionKind = b.At(x, y).Kind;
    EXPECT_TRUE(test::PipeRunsThrough(b, false, true)) << "seed " << seed;
  }
  EXPECT_GT(laid, 0);
}

TEST(SetPathKinds, EachPieceJoinsTheSidesFacingItsChainNeighbours) {
  // A hand-laid chain on a 4x4 board, entry (1,1), exit (4,4):
  //   (1,1) down, right along row 2 to (3,2), up to (3,1), right to (4,1),
  //   down to (4,3), left to (2,3), down to (2,4), right to the exit.
  Board b = test::BoardFromRows({"----", "----", "----", "----"});
  b.EntryX = 1;
  b.EntryY = 1;
  b.ExitX = 4;
  b.ExitY = 4;
  PathSoFar path;
  const CellPos chain[] = {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}, {4, 1}, {4, 2},
                           {4, 3}, {3, 3}, {2, 3}, {2, 4}, {3, 4}, {4, 4}};
  for (CellPos c : chain) {
    path.Cells[path.Length++] = c;
    b.At(c.X, c.Y).OnPath = true;
  }
  LinkChain(b, path);
  SetPathKinds(b);
  EXPECT_EQ(test::RowsOf(b), (std::vector<std::string>{
                                 "|-r7",
                                 "L-J|",
                                 "-r-J",
                                 "-L-7",
                             }));
  EXPECT_EQ(b.At(4, 4).NextX, 4);
  EXPECT_EQ(b.At(4, 4).NextY, 5);
}

TEST(SetPathKinds, AStraightDropFromEntryToExitIsAllVertical) {
  Board b = test::BoardFromRows({"---", "---", "---", "---", "---", "---"});
  b.EntryX = b.ExitX = 2;
  b.EntryY = 1;
  b.ExitY = 6;
  PathSoFar path;
  for (int y = 1; y <= 6; ++y) path.Cells[path.Length++] = {2, static_cast<std::int16_t>(y)};
  LinkChain(b, path);
  SetPathKinds(b);
  for (int y = 1; y <= 6; ++y) EXPECT_EQ(b.At(2, y).Kind, Vertical) << y;
  EXPECT_EQ(b.At(1, 3).Kind, Horizontal);
}

TEST(GeneratePath, OffPathCellsKeepTheSuccessfulAttemptsDraws) {
  // The pieces off the path are the ones drawn by the attempt that worked:
  // replaying the draws of that attempt alone gives the same kinds.
  auto tg = test::MakeGame(11);
  Board b = EmptyBoard(20, 15, 4, 17);
  int attempts = 0;
  ASSERT_TRUE(GeneratePath(tg->g.EffectsRandom, b, &attempts));
  EXPECT_GE(attempts, 1);
  EXPECT_LE(attempts, kPathAttempts);
  int onPath = 0;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) onPath += b.At(x, y).OnPath;
  EXPECT_GE(onPath, 15);

  auto replay = test::MakeGame(11);
  Board r = EmptyBoard(20, 15, 4, 17);
  for (int i = 1; i < attempts; ++i) ASSERT_FALSE(TryPath(replay->g.EffectsRandom, r));
  ASSERT_TRUE(TryPath(replay->g.EffectsRandom, r));
  EXPECT_EQ(test::RowsOf(r), test::RowsOf(b));
  EXPECT_EQ(replay->g.EffectsRandom.Next(), tg->g.EffectsRandom.Next());
}

}  // namespace
}  // namespace pipelink
