#include "rules/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/hand_board.h"

namespace pipelink {
namespace {

using test::BoardFromRows;

// The lit cells as rows: '*' lit, '.' not.
std::vector<std::string> LitRows(const Board& b) {
  std::vector<std::string> out;
  for (int y = 1; y <= b.Height; ++y) {
    std::string row;
    for (int x = 1; x <= b.Width; ++x) row += b.At(x, y).Lit ? '*' : '.';
    out.push_back(row);
  }
  return out;
}

struct TraceCase {
  const char* name;
  std::vector<std::string> rows;
  bool transposed;
  CellPos entry, exit;
  bool solved;
  std::vector<std::string> lit;
};
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

Board FromRows(const std::vector<std::string>& rows) {
  switch (rows.size()) {
    case 3:
      return BoardFromRows({rows[0], rows[1], rows[2]});
    case 4:
      return BoardFromRows({rows[0], rows[1], rows[2], rows[3]});
  }
  throw std::invalid_argument("3 or 4 rows");
}

const TraceCase kTraceCases[] = {
    {"StraightDownSolves", {"|--", "|--", "|--"}, false, {1, 1}, {1, 3}, true, {"*..", "*..", "*.."}},
    // The pipe reaches the exit cell, which turns west into the side wall.
    {"ExitPieceNotOpeningOutward",
     {"|--", "|--", "J--"},
     false,
     {1, 1},
     {1, 3},
     false,
     {"*..", "*..", "*.."}},
    // It turns east out of the exit and runs into the bottom wall one column on.
    {"IntoTheBorderElsewhere", {"|-|", "|-|", "L7|"}, false, {1, 1}, {1, 3}, false, {"*..", "*..", "**."}},
    // An entry piece with no opening to the north lights nothing from the
    // entry; the walk from the exit lights its own pipe.
    {"WalkFromTheExitLightsItsPipe",
     {"--|", "--|", "--|"},
     false,
     {1, 1},
     {3, 3},
     false,
     {"..*", "..*", "..*"}},
    {"TransposedSolvesThroughTheEast",
     {"---", "|||", "|||"},
     true,
     {1, 1},
     {3, 1},
     true,
     {"***", "...", "..."}},
    // The same pipe leaving the exit cell southward: it would solve an upright
    // board with this exit column, but a transposed board leaves to the east.
    {"TransposedNotThroughTheSouth",
     {"--7", "--|", "--|"},
     true,
     {1, 1},
     {3, 1},
     false,
     {"***", "..*", "..*"}},
    {"UprightNotThroughTheEast", {"|||", "|||", "L--"}, false, {1, 1}, {1, 3}, false, {"*..", "*..", "***"}},
    // The pipe reaches the exit cell, whose piece has no opening toward it:
    // the walk stops on the exit cell itself, unlit, and the walk from the
    // exit finds no way in either.
    {"ExitPieceRefusesTheWalk", {"|--", "|--", "---"}, false, {1, 1}, {1, 3}, false, {"*..", "*..", "..."}},
    {"TransposedExitPieceRefusesTheWalk",
     {"--|", "|||", "|||"},
     true,
     {1, 1},
     {3, 1},
     false,
     {"**.", "...", "..."}},
};

class TraceTable : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceTable, LightsAndSolves) {
  const TraceCase& c = GetParam();
  auto t = test::MakeGame();
  Board b = FromRows(c.rows);
  b.EntryX = static_cast<std::int16_t>(c.entry.X);
  b.EntryY = static_cast<std::int16_t>(c.entry.Y);
  b.ExitX = static_cast<std::int16_t>(c.exit.X);
  b.ExitY = static_cast<std::int16_t>(c.exit.Y);
  b.Transposed = c.transposed;
  test::ShowBoard(t->g, b);
  TracePipes(t->g, b);
  EXPECT_EQ(t->g.Clock.Solved, c.solved);
  EXPECT_EQ(LitRows(b), c.lit);
}

INSTANTIATE_TEST_SUITE_P(Boards, TraceTable, ::testing::ValuesIn(kTraceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowPipe, ALoopStopsWhereItCameBack) {
  Board b = BoardFromRows({"|7", "LJ"});
  LitMap lit{};
  const CellPos stop = FollowPipe(b, lit, {1, 1}, Heading::South);
  EXPECT_EQ(stop, (CellPos{1, 1}));
  EXPECT_TRUE(lit[1][1] && lit[1][2] && lit[2][2] && lit[2][1]);
}

TEST(FollowPipe, StopsOnTheWallAndLightsNothingThere) {
  Board b = BoardFromRows({"|", "|"});
  LitMap lit{};
  EXPECT_EQ(FollowPipe(b, lit, {1, 1}, Heading::South), (CellPos{1, 3}));
  EXPECT_FALSE(lit[1][3]);
  // A piece that does not take the walk in stops it on that piece, unlit.
  LitMap none{};
  EXPECT_EQ(FollowPipe(b, none, {1, 1}, Heading::East), (CellPos{1, 1}));
  EXPECT_FALSE(none[1][1]);
}

TEST(FollowPipe, EveryKindTurnsTheWalkAsItsSidesSay) {
  // Enter each piece from the middle of a 3x3 board and see where the walk
  // stops: on the wall cell beyond the piece's other opening.
  struct Case {
    char piece;
    Heading in;
    CellPos stop;
  };
  const Case cases[] = {
      {'-', Heading::East, {3, 2}},  {'-', Heading::West, {1, 2}},  {'|', Heading::South, {2, 3}},
      {'|', Heading::North, {2, 1}}, {'7', Heading::East, {2, 3}},  {'7', Heading::North, {1, 2}},
      {'J', Heading::East, {2, 1}},  {'J', Heading::South, {1, 2}}, {'L', Heading::South, {3, 2}},
      {'L', Heading::West, {2, 1}},  {'r', Heading::West, {2, 3}},  {'r', Heading::North, {3, 2}},
  };
  for (const Case& c : cases) {
    // The ring of the 1x1 board is walls, so the walk stops one cell out.
    Board b = BoardFromRows({std::string(1, c.piece)});
    LitMap lit{};
    const CellPos stop = FollowPipe(b, lit, {1, 1}, c.in);
    EXPECT_EQ(stop, (CellPos{c.stop.X - 1, c.stop.Y - 1}))
        << c.piece << " entered " << static_cast<int>(c.in);
    EXPECT_TRUE(lit[1][1]) << c.piece;
  }
}

// A board whose pipe from the entry runs down column 1; turning (1,2) breaks it.
struct RepaintFixture : ::testing::Test {
  std::unique_ptr<test::TestGame> t = test::MakeGame();
  Game& g = t->g;
  Board b = BoardFromRows({"|--", "|--", "|--"});
  void SetUp() override {
    b.ExitX = 1;
    test::ShowBoard(g, b);
    g.Cursor.CursorX = 3;
    g.Cursor.CursorY = 3;
    TracePipes(g, b);
    ASSERT_TRUE(g.Clock.Solved);
  }
};

TEST_F(RepaintFixture, OnlyCellsWhoseLitStateChangedAreDrawn) {
  test::PaintSentinelEverywhere(g, b);
  b.At(1, 2).Kind = Horizontal;
  TracePipes(g, b);
  EXPECT_EQ(LitRows(b), (std::vector<std::string>{"*..", "...", "*.."}));
  EXPECT_TRUE(test::Redrawn(g, 1, 2)) << "went dark";
  EXPECT_TRUE(test::SentinelIntact(g, 1, 1)) << "stayed lit";
  EXPECT_TRUE(test::SentinelIntact(g, 1, 3)) << "stayed lit through the exit walk";
  EXPECT_TRUE(test::SentinelIntact(g, 2, 2)) << "stayed dark";
  EXPECT_TRUE(test::SentinelIntact(g, 3, 3)) << "the cursor cell did not change";

  // Mended again: (1,2) lights, nothing else is drawn.
  test::PaintSentinelEverywhere(g, b);
  b.At(1, 2).Kind = Vertical;
  TracePipes(g, b);
  EXPECT_TRUE(test::Redrawn(g, 1, 2));
  EXPECT_TRUE(test::SentinelIntact(g, 1, 1));
  EXPECT_TRUE(test::SentinelIntact(g, 1, 3));
}

TEST_F(RepaintFixture, TheCursorLinkIsDrawnAgainWhenTheCursorCellChanges) {
  g.Cursor.CursorX = 1;
  g.Cursor.CursorY = 2;
  test::PaintSentinelEverywhere(g, b);
  b.At(1, 2).Kind = Horizontal;
  TracePipes(g, b);
  // A plain redraw fills a movable cell with 0; the cursor's look is 4.
  EXPECT_EQ(test::FillEntry(g, 1, 2), 4);
  EXPECT_TRUE(test::SentinelIntact(g, 1, 1));
}

TEST_F(RepaintFixture, SolvedLatches) {
  b.At(1, 2).Kind = Horizontal;
  TracePipes(g, b);
  EXPECT_TRUE(g.Clock.Solved);
  EXPECT_FALSE(b.At(1, 2).Lit);
}

TEST(Trace, ChangesOnlyLit) {
  auto t = test::MakeGame();
  Board b = BoardFromRows({"|7-", "L|J", "r--"});
  test::ShowBoard(t->g, b);
  const std::vector<std::string> kinds = test::RowsOf(b);
  TracePipes(t->g, b);
  EXPECT_EQ(test::RowsOf(b), kinds);
  EXPECT_EQ(b.At(0, 0).Kind, Wall);
  EXPECT_FALSE(b.At(1, 0).Lit);
}

}  // namespace
}  // namespace pipelink
