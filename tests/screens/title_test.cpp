#include "screens/title.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "board/board.h"
#include "display/layout.h"
#include "platform/pc_keys.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::TestGame;

constexpr int kSlideAndSwellMs = 300 + 240 + 200 + 150 + 109 + 75 + 50 + 32;
// Swell, the wait, the turn back (244 ms before each of the 31 pieces), the
// wait after the yellow ramp.
constexpr int kBeforeFinalLoopMs = kSlideAndSwellMs + 1444 + 2 + 31 * 244 + 100;

std::pair<int, int> Step(int x, int y, std::uint8_t side) {
  switch (side) {
    case North:
      return {x, y - 1};
    case South:
      return {x, y + 1};
    case East:
      return {x + 1, y};
    default:
      return {x - 1, y};
  }
}

TEST(TitlePicture, FillsRowsTwoToFiveWithStraightsAndCorners) {
  Board b;
  PlaceTitlePicture(b);
  EXPECT_EQ(b.Width, 15);
  EXPECT_EQ(b.Height, 9);
  int pieces = 0;
  for (int x = 1; x <= 15; ++x)
    for (int y = 1; y <= 9; ++y) {
      const Cell& c = b.At(x, y);
      EXPECT_TRUE(c.Lit);
      EXPECT_FALSE(c.OnPath);
      EXPECT_EQ(c.LinkId, 0);
      if (c.Kind == Wall) continue;
      ++pieces;
      EXPECT_GE(c.Kind, Horizontal);
      EXPECT_LE(c.Kind, CornerSE);
      EXPECT_TRUE(x >= 2 && x <= 14 && y >= 2 && y <= 5) << x << "," << y;
    }
  EXPECT_EQ(pieces, 31);
  EXPECT_EQ(b.At(8, 3).Kind, CornerSW);
}

// Every opening meets an opening of the next piece, except the two free ends
// of the one open stroke (the L); with 31 pieces, an odd number, the picture
// cannot be made of closed loops alone, since every loop on the grid has an
// even number of cells.
TEST(TitlePicture, PipesJoinIntoLettersWithOneOpenStroke) {
  Board b;
  PlaceTitlePicture(b);
  std::set<std::tuple<int, int, int>> openEnds;
  for (int x = 1; x <= 15; ++x)
    for (int y = 1; y <= 9; ++y) {
      const PieceKind k = b.At(x, y).Kind;
      for (std::uint8_t side : {North, East, South, West}) {
        if (!(kJoins[k] & side)) continue;
        const auto [nx, ny] = Step(x, y, side);
        ASSERT_TRUE(nx >= 1 && nx <= 15 && ny >= 1 && ny <= 9) << "leaves the picture at " << x << "," << y;
        const PieceKind n = b.At(nx, ny).Kind;
        if (kJoins[n] & TurnSides(side, 2)) continue;
        EXPECT_EQ(n, Wall) << "pipe at " << x << "," << y << " runs into the side of a piece";
        openEnds.insert({x, y, side});
      }
    }
  const std::set<std::tuple<int, int, int>> lEnds = {{13, 2, North}, {14, 5, East}};
  EXPECT_EQ(openEnds, lEnds);

  // Four letters, each one connected pipe: P, O, o, L.
  std::array<std::array<int, 10>, 16> letter{};
  int letters = 0;
  for (int x = 1; x <= 15; ++x)
    for (int y = 1; y <= 9; ++y) {
      if (b.At(x, y).Kind == Wall || letter[x][y]) continue;
      ++letters;
      std::vector<std::pair<int, int>> todo = {{x, y}};
      letter[x][y] = letters;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        for (std::uint8_t side : {North, East, South, West}) {
          if (!(kJoins[b.At(cx, cy).Kind] & side)) continue;
          const auto [nx, ny] = Step(cx, cy, side);
          if (b.At(nx, ny).Kind == Wall || letter[nx][ny]) continue;
          letter[nx][ny] = letters;
          todo.push_back({nx, ny});
        }
      }
    }
  EXPECT_EQ(letters, 4);
}

struct SwellStep {
  int cellSize, originX, originY, pauseMs;
};

TEST(Title, SlidesInThenSwellsInTheListedSteps) {
  TestGame t;
  Game& g = t.g;
  t.sys.AddPlainKey(20000, ' ');
  using View = std::tuple<int, int, int>;
  std::vector<std::pair<std::int64_t, View>> changes;
  for (int ms = 0; ms <= kSlideAndSwellMs + 10; ++ms)
    t.sys.At(ms, [&, ms] {
      const View v{g.View.CellSize, g.View.BoardOriginX, g.View.BoardOriginY};
      if (changes.empty() || changes.back().second != v) changes.push_back({ms, v});
    });
  RunTitle(g);

  constexpr SwellStep kSteps[] = {
      {4, 280, 359, 300},  {5, 272, 355, 240}, {6, 265, 348, 200}, {8, 250, 334, 150},
      {11, 227, 308, 109}, {16, 190, 261, 75}, {24, 130, 174, 50}, {37, 32, 12, 32},
  };
  ASSERT_EQ(changes.size(), std::size(kSteps));
  // A hook at a wait's last millisecond runs before the wait returns, so a
  // new step shows from one millisecond after the previous pause ended.
  std::int64_t start = 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].first, i == 0 ? 0 : start + 1) << "step " << i + 3;
    EXPECT_EQ(changes[i].second, View(kSteps[i].cellSize, kSteps[i].originX, kSteps[i].originY))
        << "step " << i + 3;
    start += kSteps[i].pauseMs;
  }
}

TEST(Title, FirstPaintedSwellStepLeavesNothingOfTheSlide) {
  TestGame t;
  Game& g = t.g;
  t.sys.AddPlainKey(20000, ' ');
  int outside = -1, inside = -1;
  t.sys.At(1, [&] {
    // Cells of 4 pixels at (280, 359): the board and its frames span
    // x 274..346 and y 353..401 of the viewport.
    const int x1 = 9 + 274, x2 = 9 + 346, y1 = 27 + 353, y2 = 27 + 401;
    const int all = 622 * 417 - test::CountEntry(g.Gfx, 0, 9, 27, 630, 443);
    inside = (x2 - x1 + 1) * (y2 - y1 + 1) - test::CountEntry(g.Gfx, 0, x1, y1, x2, y2);
    outside = all - inside;
  });
  RunTitle(g);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 0);
}

TEST(Title, BoardIsSeenTurnedThenTurnsBackIntoThePicture) {
  TestGame t;
  Game& g = t.g;
  t.sys.AddPlainKey(20000, ' ');
  Board picture;
  PlaceTitlePicture(picture);
  std::vector<std::string> turned, back;
  t.sys.At(kSlideAndSwellMs + 100, [&] { turned = test::RowsOf(g.TitleBoard); });
  t.sys.At(kBeforeFinalLoopMs - 50, [&] { back = test::RowsOf(g.TitleBoard); });
  RunTitle(g);

  Board expectTurned = picture;
  for (int x = 1; x <= 15; ++x)
    for (int y = 1; y <= 9; ++y)
      if (picture.At(x, y).Kind != Wall) expectTurned.At(x, y).Kind = TurnClockwise(picture.At(x, y).Kind);
  EXPECT_EQ(turned, test::RowsOf(expectTurned));
  EXPECT_EQ(back, test::RowsOf(picture));
  EXPECT_FALSE(g.View.HighlightMovable);
  EXPECT_EQ(g.View.PipeInsetPercent, 32);
  EXPECT_EQ(g.View.CellSize, 37);
}

// A key waiting from the start changes nothing before the final loop: the
// title ends after that loop's first pass, at the same moment as with a key
// that arrives just as the loop begins.
TEST(Title, KeyDuringSlideOrSwellDoesNotCutThemShort) {
  auto endTime = [](std::int64_t keyAt, Keystroke key) {
    TestGame t(11);
    t.sys.AddKey(keyAt, key);
    RunTitle(t.g);
    EXPECT_EQ(t.sys.Queue().Count(), 1) << "the key is left waiting";
    const Graphics::View v = t.g.Gfx.ViewPort();
    EXPECT_EQ(std::tuple(v.x1, v.y1, v.x2, v.y2), std::tuple(9, 27, 630, 443));
    return t.sys.NowMs();
  };
  const std::int64_t firstPassEnds = kBeforeFinalLoopMs + 8;
  EXPECT_EQ(endTime(0, Keystroke::Plain('x')), firstPassEnds);
  EXPECT_EQ(endTime(500, Keystroke::Extended(pc::kF1)), firstPassEnds);
  EXPECT_EQ(endTime(kBeforeFinalLoopMs, Keystroke::Plain(pc::kEsc)), firstPassEnds);
  EXPECT_EQ(endTime(firstPassEnds + 1, Keystroke::Plain(' ')), firstPassEnds + 8);
}

TEST(Title, FinalLoopTurnsTheCornerAtMostOncePerSixHundredths) {
  TestGame t;
  Game& g = t.g;
  const std::int64_t end = kBeforeFinalLoopMs + 3000;
  t.sys.AddPlainKey(end, ' ');
  std::vector<std::int64_t> turnedAt;
  std::vector<PieceKind> kinds;
  for (std::int64_t ms = kBeforeFinalLoopMs; ms <= end; ++ms)
    t.sys.At(ms, [&, ms] {
      const PieceKind k = g.TitleBoard.At(8, 3).Kind;
      if (kinds.empty() || kinds.back() != k) {
        // A hook sees a turn made at the end of the wait before it.
        if (!kinds.empty()) turnedAt.push_back(ms - 1);
        kinds.push_back(k);
      }
    });
  RunTitle(g);
  ASSERT_GE(turnedAt.size(), 30u);
  EXPECT_EQ(kinds.front(), CornerSW);
  for (std::size_t i = 1; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], TurnClockwise(kinds[i - 1]));
  for (std::size_t i = 1; i < turnedAt.size(); ++i) {
    const std::int64_t hundredths = turnedAt[i] / 10 - turnedAt[i - 1] / 10;
    EXPECT_GE(hundredths, 6) << "turns at " << turnedAt[i - 1] << " and " << turnedAt[i] << " ms";
    EXPECT_LE(hundredths, 7);
  }
  EXPECT_EQ(t.sys.Queue().Count(), 1);
}

}  // namespace
}  // namespace pipelink
