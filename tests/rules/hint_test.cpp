#include <gtest/gtest.h>

#include "play/view.h"
#include "rules/clock.h"
#include "rules/hand_board.h"

namespace pipelink {
namespace {

using test::BoardFromRows;

// The hidden path runs down column 2; its solution is straight down. Every
// path cell starts turned a quarter, so each is wrong; cells of column 1 and
// 3 are right where they are.
struct HintFixture : ::testing::Test {
  std::unique_ptr<test::TestGame> t = test::MakeGame();
  Game& g = t->g;
  Board b = BoardFromRows({"-|-", "-|-", "-|-", "-|-"});
  void SetUp() override {
    test::LayPath(b, {{2, 1}, {2, 2}, {2, 3}, {2, 4}});
    for (int y = 1; y <= 4; ++y) b.At(2, y).Kind = Horizontal;
    test::ShowBoard(g, b);
    g.Clock.TimeLeft = 50;
  }
  void Right(int x, int y) { b.At(x, y).Kind = b.At(x, y).SolutionKind; }
  void Fix(int x, int y) {
    Right(x, y);
    b.At(x, y).LinkId = 0;
  }
  void CursorOn(int x, int y) {
    g.Cursor.CursorX = static_cast<std::int16_t>(x);
    g.Cursor.CursorY = static_cast<std::int16_t>(y);
  }
};

TEST_F(HintFixture, FromTheEntryOnAFreshBoardHintsTheEntry) {
  CursorOn(3, 3);
  GiveHint(g, b, HintKind::FromEntry);
  EXPECT_EQ(b.At(2, 1).LinkId, 0);
  EXPECT_EQ(b.At(2, 1).Kind, Vertical);
  EXPECT_DOUBLE_EQ(g.Clock.TimeLeft, 27) << "wrong: 54 percent of the time left";
  EXPECT_EQ(g.Cursor.CursorX, 2);
  EXPECT_EQ(g.Cursor.CursorY, 2) << "the cursor moves on to the next cell along the path";
  EXPECT_EQ(g.Cursor.PrevCursorX, 1);

  // The next one skips the fixed entry.
  GiveHint(g, b, HintKind::FromEntry);
  EXPECT_EQ(b.At(2, 2).LinkId, 0);
  EXPECT_EQ(b.At(2, 2).Kind, Vertical);
  EXPECT_EQ(g.Cursor.CursorY, 3);
  EXPECT_TRUE(b.At(2, 1).Lit && b.At(2, 2).Lit) << "the trace ran";
}

TEST_F(HintFixture, FromTheCursorWalksOnFromThere) {
  Fix(2, 3);
  CursorOn(2, 2);
  Right(2, 2);
  GiveHint(g, b, HintKind::FromCursor);
  EXPECT_EQ(b.At(2, 2).LinkId, 0) << "the cursor cell itself is still linked";
  EXPECT_DOUBLE_EQ(g.Clock.TimeLeft, 62) << "right: the time grows by a quarter";
  EXPECT_EQ(g.Cursor.CursorY, 2) << "a right hint leaves the cursor";

  GiveHint(g, b, HintKind::FromCursor);
  EXPECT_EQ(b.At(2, 4).LinkId, 0) << "past the fixed cell to the exit";
  EXPECT_NE(b.At(2, 1).LinkId, 0);
}

TEST_F(HintFixture, FromTheCursorOffThePathDoesNothing) {
  CursorOn(1, 2);
  test::PaintSentinelEverywhere(g, b);
  GiveHint(g, b, HintKind::FromCursor);
  EXPECT_EQ(g.Clock.TimeLeft, 50);
  for (int x = 1; x <= 3; ++x)
    for (int y = 1; y <= 4; ++y) {
      EXPECT_NE(b.At(x, y).LinkId, 0);
      EXPECT_TRUE(test::SentinelIntact(g, x, y)) << x << "," << y;
    }
}

TEST_F(HintFixture, AtTheCursorFixesAnyCellAndLeavesTheCursor) {
  CursorOn(1, 3);
  b.At(1, 3).Kind = Vertical;  // off the path, but not as it was
  GiveHint(g, b, HintKind::AtCursor);
  EXPECT_EQ(b.At(1, 3).Kind, Horizontal);
  EXPECT_EQ(b.At(1, 3).LinkId, 0);
  EXPECT_DOUBLE_EQ(g.Clock.TimeLeft, 27);
  EXPECT_EQ(g.Cursor.CursorX, 1);
  EXPECT_EQ(g.Cursor.CursorY, 3);
}

TEST_F(HintFixture, RightHintsCapTheTimeAt100) {
  g.Clock.TimeLeft = 90;
  CursorOn(1, 1);
  GiveHint(g, b, HintKind::AtCursor);
  EXPECT_EQ(g.Clock.TimeLeft, 100.0);
}

TEST_F(HintFixture, InOvertimeHintsScaleTheOvertime) {
  g.Clock.TimeLeft = 0;
  g.Clock.Overtime = 0.9;
  CursorOn(2, 1);
  GiveHint(g, b, HintKind::AtCursor);  // wrong
  EXPECT_EQ(g.Clock.Overtime, 1.0) << "not 1.386";
  EXPECT_EQ(g.Clock.TimeLeft, 0.0);
  CursorOn(1, 1);
  GiveHint(g, b, HintKind::AtCursor);  // right
  EXPECT_DOUBLE_EQ(g.Clock.Overtime, 0.84);
  EXPECT_EQ(g.Clock.TimeLeft, 0.0) << "a hint never brings the time back";
}

TEST_F(HintFixture, TheHintCellsLinkGoesDark) {
  const std::int16_t link = b.At(2, 1).LinkId;
  b.At(3, 4).LinkId = link;
  GiveHint(g, b, HintKind::FromEntry);
  EXPECT_FALSE(b.At(3, 4).Shown);
  EXPECT_EQ(b.At(3, 4).LinkId, link) << "still its link";
  EXPECT_TRUE(b.At(2, 1).Shown) << "the hint cell left the link first";
  EXPECT_TRUE(b.At(1, 1).Shown);
}

TEST_F(HintFixture, AtTheCursorOnAFixedCellPaysBackAndDarkensEveryFixedCell) {
  Fix(2, 1);
  Fix(3, 2);
  CursorOn(2, 1);
  GiveHint(g, b, HintKind::AtCursor);
  EXPECT_DOUBLE_EQ(g.Clock.TimeLeft, 62);
  EXPECT_FALSE(b.At(2, 1).Shown);
  EXPECT_FALSE(b.At(3, 2).Shown);
  EXPECT_TRUE(b.At(2, 2).Shown);
  EXPECT_TRUE(b.At(1, 1).Shown);
}

// Every cell from the walk's start to the exit is fixed, so the walk would run
// on to the wall beyond the exit. The hint then does nothing at all.
TEST_F(HintFixture, AWalkThatFindsNoLinkedCellDoesNothing) {
  for (int y = 1; y <= 4; ++y) Fix(2, y);
  TracePipes(g, b);
  test::ShowBoard(g, b);
  CursorOn(2, 3);
  test::PaintSentinelEverywhere(g, b);
  const Cell beyond = b.At(2, 5);
  for (HintKind kind : {HintKind::FromEntry, HintKind::FromCursor}) {
    GiveHint(g, b, kind);
    EXPECT_EQ(g.Clock.TimeLeft, 50);
    EXPECT_EQ(g.Cursor.CursorX, 2);
    EXPECT_EQ(g.Cursor.CursorY, 3);
    EXPECT_EQ(b.At(2, 5).Kind, Wall);
    EXPECT_EQ(b.At(2, 5).LinkId, beyond.LinkId);
    EXPECT_EQ(b.At(2, 5).Shown, beyond.Shown);
    for (int y = 1; y <= 4; ++y) EXPECT_TRUE(b.At(2, y).Shown);
    EXPECT_TRUE(test::SentinelIntact(g, 2, 4));
  }
}

// A wrong hint on the exit cell would send the cursor on to the wall beyond
// it. It stays on the exit cell.
TEST_F(HintFixture, AWrongHintOnTheExitLeavesTheCursorOnTheExit) {
  for (int y = 1; y <= 3; ++y) Fix(2, y);
  GiveHint(g, b, HintKind::FromEntry);
  EXPECT_EQ(b.At(2, 4).LinkId, 0);
  EXPECT_EQ(g.Cursor.CursorX, 2);
  EXPECT_EQ(g.Cursor.CursorY, 4);
  EXPECT_TRUE(g.Clock.Solved);
  // The cursor moves wrap on the playing area as ever.
  MoveCursorDown(g, b);
  EXPECT_EQ(g.Cursor.CursorY, 1);
}

TEST_F(HintFixture, AWrongHintOnTheExitOfATransposedBoardStaysOnIt) {
  Board tb = BoardFromRows({"||||", "----", "||||"});
  test::LayPath(tb, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}, true);
  for (int x = 1; x <= 3; ++x) tb.At(x, 2).LinkId = 0;
  tb.At(4, 2).Kind = Vertical;
  tb.Transposed = true;
  test::ShowBoard(g, tb);
  GiveHint(g, tb, HintKind::FromEntry);
  EXPECT_EQ(g.Cursor.CursorX, 4);
  EXPECT_EQ(g.Cursor.CursorY, 2);
  EXPECT_TRUE(g.Clock.Solved);
}

}  // namespace
}  // namespace pipelink
