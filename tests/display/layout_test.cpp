#include "display/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "game/game.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

Board SizedBoard(int w, int h) {
  Board b;
  b.Width = static_cast<std::int16_t>(w);
  b.Height = static_cast<std::int16_t>(h);
  b.Area = static_cast<std::int16_t>(w * h);
  return b;
}

TEST(ResetLayout, PlayAreaTimeBarAndPlayViewport) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  g.Layout.PlayTop = g.Layout.PlayLeft = 100;  // as the closing walls leave them
  ResetLayout(g);
  EXPECT_EQ(g.Layout.PlayTop, 26);
  EXPECT_EQ(g.Layout.PlayBottom, 445);
  EXPECT_EQ(g.Layout.PlayLeft, 8);
  EXPECT_EQ(g.Layout.PlayRight, 632);
  EXPECT_EQ(g.Layout.TimeBarTop, 8);
  EXPECT_EQ(g.Layout.TimeBarBottom, 20);
  EXPECT_EQ(g.Layout.TimeBarLeft, 8);
  EXPECT_EQ(g.Layout.TimeBarRight, 632);

  UseScreenViewport(g);
  auto v = g.Gfx.ViewPort();
  EXPECT_EQ((std::array{v.x1, v.y1, v.x2, v.y2}), (std::array{0, 0, 639, 479}));
  UsePlayViewport(g);
  v = g.Gfx.ViewPort();
  EXPECT_EQ((std::array{v.x1, v.y1, v.x2, v.y2}), (std::array{9, 27, 630, 443}));
  EXPECT_TRUE(v.clip);
}

TEST(FitBoardView, CellSizeAndOriginForEachShape) {
  struct Case {
    int w, h, cell, originX, originY;
  };
  const Case cases[] = {
      {20, 15, 25, 60, 20},   // fitX 29, fitY 26: the height is tighter, 26 - 1
      {20, 13, 29, 20, 19},   // fits equal: nothing taken off
      {34, 6, 17, 21, 156},   // fitX 17, fitY 59
      {34, 34, 10, 140, 37},  // fitX 17, fitY 11 - 1
      {6, 6, 34, 208, 105},   // would fit 58; held to 34
      {10, 34, 10, 260, 37},  // the smallest fit, well above 8
  };
  for (const Case& c : cases) {
    auto tg = test::MakeGame();
    Game& g = tg->g;
    g.View.PipeInsetPercent = 45;
    FitBoardView(g, SizedBoard(c.w, c.h), CellSizeChoice::Fit);
    EXPECT_EQ(g.View.CellSize, c.cell) << c.w << "x" << c.h;
    EXPECT_EQ(g.View.BoardOriginX, c.originX) << c.w << "x" << c.h;
    EXPECT_EQ(g.View.BoardOriginY, c.originY) << c.w << "x" << c.h;
  }
}

TEST(FitBoardView, KeptCellSizeOnABoardLargerThanThePlayAreaTruncatesTowardZero) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  g.View.CellSize = 39;
  FitBoardView(g, SizedBoard(34, 34), CellSizeChoice::Keep);
  EXPECT_EQ(g.View.CellSize, 39);
  EXPECT_EQ(g.View.BoardOriginY, -455);  // (419 - 1326) div 2 - 2
  EXPECT_EQ(g.View.BoardOriginX, -353);  // (624 - 1326) div 2 - 2
}

TEST(FitBoardView, ScrollMovesTheOriginByWholeCellsAndTheEdgesFollow) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  g.View.PipeInsetPercent = 45;
  g.View.ScrollX = -2;
  g.View.ScrollY = 3;
  FitBoardView(g, SizedBoard(20, 15), CellSizeChoice::Fit);
  EXPECT_EQ(g.View.BoardOriginX, 60 - 50);
  EXPECT_EQ(g.View.BoardOriginY, 20 + 75);
  EXPECT_EQ(g.View.ChannelNear, 12);
  EXPECT_EQ(g.View.ChannelFar, 14);
}

TEST(UpdateChannelEdges, WallsFromTheInsetAndTheOnePixelClamp) {
  struct Case {
    int inset, cell, nearEdge, farEdge;
  };
  const Case cases[] = {
      {45, 25, 12, 14}, {45, 22, 11, 12}, {45, 8, 3, 5},  {17, 25, 5, 21}, {32, 3, 0, 3},
      {45, 24, 12, 13}, {45, 26, 13, 14}, {45, 10, 4, 6}, {10, 34, 4, 31},
  };
  for (const Case& c : cases) {
    auto tg = test::MakeGame();
    Game& g = tg->g;
    g.View.PipeInsetPercent = static_cast<std::int8_t>(c.inset);
    g.View.CellSize = static_cast<std::int16_t>(c.cell);
    UpdateChannelEdges(g);
    EXPECT_EQ(g.View.ChannelNear, c.nearEdge) << c.inset << "% of " << c.cell;
    EXPECT_EQ(g.View.ChannelFar, c.farEdge) << c.inset << "% of " << c.cell;
    EXPECT_GE(g.View.ChannelFar - g.View.ChannelNear, 1);
  }
}

TEST(UpdateChannelEdges, AtFortyFivePercentSomeSizesLeaveNoInteriorAndTheSmallestTwoPixels) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  g.View.PipeInsetPercent = 45;
  for (int cell : {22, 24, 26, 8, 10}) {
    g.View.CellSize = static_cast<std::int16_t>(cell);
    UpdateChannelEdges(g);
    EXPECT_EQ(g.View.ChannelFar - g.View.ChannelNear, cell <= 10 ? 2 : 1) << cell;
  }
}

TEST(ComputeHalfShift, HalfACellOnEvenSidesOnly) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  g.View.CellSize = 25;
  ComputeHalfShift(g, SizedBoard(20, 15));
  EXPECT_EQ(g.View.HalfShiftX, 12);
  EXPECT_EQ(g.View.HalfShiftY, 0);
  ComputeHalfShift(g, SizedBoard(7, 34));
  EXPECT_EQ(g.View.HalfShiftX, 0);
  EXPECT_EQ(g.View.HalfShiftY, 12);
}

TEST(CellPositions, CellsAndAnchorsFollowTheShiftedOrigin) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  FitBoardView(g, SizedBoard(20, 15), CellSizeChoice::Fit);
  g.View.HalfShiftX = 12;
  EXPECT_EQ(BoardLeft(g), 72);
  EXPECT_EQ(BoardTop(g), 20);
  EXPECT_EQ(CellLeft(g, 1), 72);
  EXPECT_EQ(CellLeft(g, 20), 72 + 19 * 25);
  EXPECT_EQ(CellTop(g, 15), 20 + 14 * 25);
  const Point a = CellAnchor(g, 3, 2);
  EXPECT_EQ(a.X, 72 + 50 - 1);
  EXPECT_EQ(a.Y, 20 + 25 - 1);
}

TEST(Round, HalvesAwayFromZero) {
  EXPECT_EQ(Round(6.5), 7);
  EXPECT_EQ(Round(-6.5), -7);
  EXPECT_EQ(Round(20.4), 20);
  EXPECT_EQ(Round(-0.4), 0);
}

// Paints the whole screen in entry 5 and goes back to the play viewport.
void PaintScreen(Game& g) {
  UseScreenViewport(g);
  g.Gfx.SetFillStyle(1, 5);
  g.Gfx.Bar(0, 0, 639, 479);
  UsePlayViewport(g);
}

TEST(ErasePipeStrips, UprightStripsAboveTheEntryAndBelowTheExit) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board b = SizedBoard(20, 15);
  b.EntryX = 3;
  b.EntryY = 1;
  b.ExitX = 18;
  b.ExitY = 15;
  g.View.PipeInsetPercent = 45;
  FitBoardView(g, b, CellSizeChoice::Fit);  // 25, origin (60, 20), channel 12..14
  PaintScreen(g);
  ErasePipeStrips(g, b);
  // Entry: viewport (110, -1)..(135, 19), clipped at the top.
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 119, 27, 144, 46), 26 * 20);
  // Exit: (60 + 17 * 25 + 12 - 15, 395)..(560, 477), clipped at the bottom.
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 491, 422, 519, 443), 29 * 22);
  EXPECT_EQ(test::CountEntry(g.Gfx, 0), 26 * 20 + 29 * 22);
}

TEST(ErasePipeStrips, TransposedStripsLeftOfTheEntryAndRightOfTheExit) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board b = SizedBoard(20, 15);
  b.Transposed = true;
  b.EntryX = 1;
  b.EntryY = 4;
  b.ExitX = 20;
  b.ExitY = 9;
  g.View.PipeInsetPercent = 45;
  FitBoardView(g, b, CellSizeChoice::Fit);
  PaintScreen(g);
  ErasePipeStrips(g, b);
  // Entry: (0, 20 + 75 + 12 - 15)..(59, 20 + 75 + 14 + 15).
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 9, 119, 68, 151), 60 * 33);
  // Exit: (560, 217)..(638, 249), clipped at the right.
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 569, 244, 630, 276), 62 * 33);
  EXPECT_EQ(test::CountEntry(g.Gfx, 0), 60 * 33 + 62 * 33);
}

TEST(EraseBoardArea, ClearsTheBoardAndSixPixelsAround) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board b = SizedBoard(20, 15);
  b.EntryX = 1;
  b.EntryY = 1;
  b.ExitX = 20;
  b.ExitY = 15;
  g.View.PipeInsetPercent = 45;
  FitBoardView(g, b, CellSizeChoice::Fit);
  PaintScreen(g);
  EraseBoardArea(g, b);
  // Viewport (54, 14)..(566, 395) is screen (63, 41)..(575, 422).
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 63, 41, 575, 422), 513 * 382);
  EXPECT_EQ(g.Gfx.EntryAt(62, 200), 5);
  EXPECT_EQ(g.Gfx.EntryAt(576, 200), 5);
  EXPECT_EQ(g.Gfx.EntryAt(300, 40), 5);
}

TEST(EraseBoardArea, AFrameLeftOfTheViewportClampsTheBarToZero) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board b = SizedBoard(34, 34);
  b.EntryX = 1;
  b.EntryY = 1;
  b.ExitX = 34;
  b.ExitY = 34;
  g.View.PipeInsetPercent = 45;
  g.View.CellSize = 39;
  FitBoardView(g, b, CellSizeChoice::Keep);  // origin (-353, -455)
  PaintScreen(g);
  EraseBoardArea(g, b);
  // The whole viewport is cleared, nothing outside it.
  EXPECT_EQ(test::CountEntry(g.Gfx, 0), 622 * 417);
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 9, 27, 630, 443), 622 * 417);

  // Scrolled so far left that the board's right frame lies left of the
  // viewport too: the clamp leaves a bar on column 0 of the viewport.
  g.View.ScrollX = -30;
  FitBoardView(g, b, CellSizeChoice::Keep);
  ASSERT_LT(BoardLeft(g) + 34 * 39 + 6, 0);
  PaintScreen(g);
  EraseBoardArea(g, b);
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 9, 27, 9, 443), 417);
  EXPECT_EQ(test::CountEntry(g.Gfx, 0), 417);
}

// The inverse of the cell positions, from the screen's pixels. The play
// viewport starts at (9, 27) after a reset; each case gives the board's
// place and the pixels that tell its edges.
TEST(CellAtScreenPixel, InverseOfTheCellPositions) {
  struct Probe {
    int x, y;
    int cellX, cellY;  // 0: no cell
  };
  struct Case {
    const char* what;
    int w, h;
    bool transposed;
    std::function<void(Game&, const Board&)> view;
    std::vector<Probe> probes;
  };
  const auto fitted = [](Game& g, const Board& b) { FitBoardView(g, b, CellSizeChoice::Fit); };
  const Case cases[] = {
      // Cell 25 at (60, 20): cell (1,1) is screen 69..93 by 47..71.
      {"fitted 20x15",
       20,
       15,
       false,
       fitted,
       {{69, 47, 1, 1},
        {93, 71, 1, 1},
        {94, 71, 2, 1},
        {93, 72, 1, 2},
        {68, 47, 0, 0},  // the board's frame
        {69, 46, 0, 0},
        {568, 421, 20, 15},
        {569, 421, 0, 0},
        {568, 422, 0, 0},
        // The two walls of a pipe channel (offsets 12 and 14 from the
        // anchor at inset 45) belong to their cell.
        {69 + 50 + 11, 47 + 25 + 11, 3, 2},
        {69 + 50 + 13, 47 + 25 + 13, 3, 2},
        {8, 100, 0, 0},  // the play area's own frame and the panel
        {320, 20, 0, 0},
        {320, 470, 0, 0}}},
      // Two cells right and two up: row 1 lies above the viewport, under the
      // time bar, and only its lower part shows below the viewport's top.
      {"scrolled",
       20,
       15,
       false,
       [](Game& g, const Board& b) {
         FitBoardView(g, b, CellSizeChoice::Fit);
         g.View.ScrollX = 2;
         g.View.ScrollY = -2;
         FitBoardView(g, b, CellSizeChoice::Keep);
       },
       {{119, 27, 1, 2}, {119, 26, 0, 0}, {118, 27, 0, 0}, {143, 46, 1, 2}, {144, 47, 2, 3}}},
      // 25 zoomed in to 28: origin (30, -2) by the integer division.
      {"zoomed",
       20,
       15,
       false,
       [](Game& g, const Board& b) {
         FitBoardView(g, b, CellSizeChoice::Fit);
         g.View.CellSize = 28;
         FitBoardView(g, b, CellSizeChoice::Keep);
       },
       {{39, 27, 1, 1}, {66, 52, 1, 1}, {67, 53, 2, 2}, {38, 27, 0, 0}}},
      // Centred on an even width: half a cell (12) further right.
      {"half-shifted",
       20,
       15,
       false,
       [](Game& g, const Board& b) {
         FitBoardView(g, b, CellSizeChoice::Fit);
         ComputeHalfShift(g, b);
       },
       {{80, 47, 0, 0}, {81, 47, 1, 1}, {105, 47, 1, 1}, {106, 47, 2, 1}}},
      // Lying on its side, 34 across: cell 17 at (21, 156); the entry's pipe
      // comes in left of the board.
      {"transposed 34x6",
       34,
       6,
       true,
       fitted,
       {{30, 183, 1, 1},
        {29, 183, 0, 0},
        {15, 190, 0, 0},
        {607, 284, 34, 6},
        {608, 284, 0, 0},
        {591, 268, 34, 6}}},
      // Cell 39 on 34x34 covers the whole viewport from (-353, -455).
      {"larger than the play area",
       34,
       34,
       false,
       [](Game& g, const Board& b) {
         g.View.CellSize = 39;
         FitBoardView(g, b, CellSizeChoice::Keep);
       },
       {{9, 27, 10, 12}, {630, 443, 25, 23}, {631, 443, 0, 0}, {630, 444, 0, 0}, {8, 27, 0, 0}}},
      // The closing walls moved the top-left corner in by (32, 34) and the
      // origin with it: the cells stay where they were, the viewport shrinks.
      {"walls closed in",
       20,
       15,
       false,
       [](Game& g, const Board& b) {
         FitBoardView(g, b, CellSizeChoice::Fit);
         g.Layout.PlayLeft = 40;
         g.Layout.PlayTop = 60;
         g.Layout.PlayRight = 600;
         g.Layout.PlayBottom = 411;
         g.View.BoardOriginX = static_cast<std::int16_t>(g.View.BoardOriginX - 32);
         g.View.BoardOriginY = static_cast<std::int16_t>(g.View.BoardOriginY - 34);
       },
       {{69, 47, 0, 0},
        {69, 61, 1, 1},
        {69, 72, 1, 2},
        {40, 72, 0, 0},
        {598, 409, 0, 0},
        {568, 409, 20, 15}}},
  };
  for (const Case& c : cases) {
    auto tg = test::MakeGame();
    Game& g = tg->g;
    g.View.PipeInsetPercent = 45;
    Board b = SizedBoard(c.w, c.h);
    b.Transposed = c.transposed;
    c.view(g, b);
    for (const Probe& p : c.probes) {
      const std::optional<CellPos> cell = CellAtScreenPixel(g, b, p.x, p.y);
      if (p.cellX == 0) {
        EXPECT_FALSE(cell) << c.what << ": " << p.x << "," << p.y << " gave " << cell->X << "," << cell->Y;
      } else {
        ASSERT_TRUE(cell) << c.what << ": " << p.x << "," << p.y;
        EXPECT_EQ(*cell, (CellPos{p.cellX, p.cellY})) << c.what << ": " << p.x << "," << p.y;
      }
    }
  }
}

// Every pixel of every visible cell maps back to that cell.
TEST(CellAtScreenPixel, EveryPixelOfEveryCellComesBack) {
  for (const int size : {8, 13, 25, 39}) {
    auto tg = test::MakeGame();
    Game& g = tg->g;
    const Board b = SizedBoard(7, 5);
    g.View.CellSize = static_cast<std::int16_t>(size);
    g.View.HalfShiftX = static_cast<std::int16_t>(size / 2);
    FitBoardView(g, b, CellSizeChoice::Keep);
    for (int x = 1; x <= b.Width; ++x)
      for (int y = 1; y <= b.Height; ++y)
        for (int dx = 0; dx < size; ++dx)
          for (int dy = 0; dy < size; ++dy) {
            const int sx = 9 + CellLeft(g, x) + dx, sy = 27 + CellTop(g, y) + dy;
            if (sx > 630 || sy > 443) continue;
            ASSERT_EQ(CellAtScreenPixel(g, b, sx, sy), (CellPos{x, y})) << size << ": " << sx << "," << sy;
          }
  }
}

}  // namespace
}  // namespace pipelink
