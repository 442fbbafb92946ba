#include "display/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/layout.h"
#include "display/piece_geometry.h"
#include "display/renderer.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::TestGame;

constexpr int kViewX = 9, kViewY = 27;  // play viewport origin on screen
constexpr int kPrefill = 5;             // drawn by none of the plain looks used here

using Screen = std::vector<std::uint8_t>;
Screen Snapshot(const Game& g) { return {g.Gfx.Pixels(), g.Gfx.Pixels() + 640 * 480}; }

// Pixel at play-viewport coordinates.
int View(const Game& g, int x, int y) { return g.Gfx.EntryAt(kViewX + x, kViewY + y); }

void Place(Game& g, int cellSize, int inset, int originX, int originY) {
  g.View.CellSize = static_cast<std::int16_t>(cellSize);
  g.View.PipeInsetPercent = static_cast<std::int8_t>(inset);
  g.View.BoardOriginX = static_cast<std::int16_t>(originX);
  g.View.BoardOriginY = static_cast<std::int16_t>(originY);
  UpdateChannelEdges(g);
}

void FillView(Game& g, int colour) {
  g.Gfx.SetFillStyle(1, colour);
  g.Gfx.Bar(0, 0, 700, 500);
}

Board MixedBoard(bool transposed = false) {
  Board b = test::BoardFromRows({"-|7JL", "r-|7J", "Lr-|7", "JLr-|"});
  b.Transposed = transposed;
  b.At(2, 2).Lit = true;
  b.At(3, 1).Lit = true;
  b.At(4, 4).LinkId = 0;
  b.At(5, 1).LinkId = 0;
  b.At(5, 1).Lit = true;
  b.At(1, 3).Shown = false;
  b.EntryX = 2;
  b.ExitX = 4;
  b.EntryY = 2;
  b.ExitY = 3;
  return b;
}

// ---------------------------------------------------------------------------
// Order and pacing.

TEST(Painter, RepaintsInAnyOrderGiveTheSamePicture) {
  for (bool transposed : {false, true}) {
    for (int S : {8, 22, 23, 34}) {
      SCOPED_TRACE((transposed ? "transposed, cell " : "upright, cell ") + std::to_string(S));
      std::vector<Screen> shots;
      for (std::uint64_t seed : {1, 2, 3}) {
        TestGame t(seed);
        Place(t.g, S, 30, 60, 80);
        const Board b = MixedBoard(transposed);
        PaintPlayBoard(t.g, b, Reveal::AtOnce);
        shots.push_back(Snapshot(t.g));
      }
      EXPECT_EQ(shots[0], shots[1]);
      EXPECT_EQ(shots[0], shots[2]);
    }
  }
}

// Which cells of the board show on screen (their fill differs from the prefill).
std::vector<std::pair<int, int>> DrawnCells(const Game& g, const Board& b) {
  std::vector<std::pair<int, int>> out;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      const Point a = CellAnchor(g, x, y);
      if (View(g, a.X + 3, a.Y + 3) != kPrefill) out.push_back({x, y});
    }
  return out;
}

// The cell order a forward Fisher-Yates shuffle of the column-by-column list
// gives with this generator.
std::vector<std::pair<int, int>> ShuffledOrder(Rng rng, const Board& b) {
  std::vector<std::pair<int, int>> list;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) list.push_back({x, y});
  const int n = static_cast<int>(list.size());
  for (int s = 1; s <= n; ++s) std::swap(list[s - 1], list[s - 1 + rng.Random(n - s + 1)]);
  return list;
}

TEST(Painter, PacedRevealShowsOneNewCellAfterEachPauseInShuffledOrder) {
  std::vector<std::vector<std::pair<int, int>>> orders;
  for (std::uint64_t seed : {7, 8}) {
    TestGame t(seed);
    Game& g = t.g;
    Place(g, 20, 30, 60, 80);
    const Board b = MixedBoard();
    FillView(g, kPrefill);
    const int pause = Round(2444.0 / b.Area);
    const std::int64_t t0 = t.sys.NowMs();
    std::vector<std::pair<int, int>> order;
    // The k-th pause starts once k - 1 cells are drawn; the cell drawn just
    // before it is the one that was missing at the previous pause.
    std::vector<std::pair<int, int>> seen;
    for (int k = 1; k <= b.Area; ++k) {
      t.sys.At(t0 + k * pause, [&, k] {
        const auto now = DrawnCells(g, b);
        ASSERT_EQ(static_cast<int>(now.size()), k - 1);
        for (const auto& c : now)
          if (std::find(seen.begin(), seen.end(), c) == seen.end()) order.push_back(c);
        seen = now;
      });
    }
    const Rng before = g.EffectsRandom;
    PaintBoard(g, b, Reveal::Paced, EndPipes::Drawn);
    for (const auto& c : DrawnCells(g, b))
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) order.push_back(c);
    ASSERT_EQ(static_cast<int>(order.size()), b.Area);
    EXPECT_EQ(std::set(order.begin(), order.end()).size(), order.size()) << "each cell once";
    EXPECT_EQ(order, ShuffledOrder(before, b));
    orders.push_back(order);
  }
  EXPECT_NE(orders[0], orders[1]);
}

TEST(Painter, PacedRevealLastsAboutTwoAndAHalfSeconds) {
  struct Case {
    int width, height, area, msPerCell;
  };
  const Case cases[] = {
      {6, 6, 36, 68}, {20, 15, 300, 8}, {34, 34, 1156, 2},
      {7, 5, 35, 70}, {34, 6, 204, 12}, {2, 2, 0, 2444},  // an Area below 1 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TestGame t;
    Board b;
    b.Width = static_cast<std::int16_t>(c.width);
    b.Height = static_cast<std::int16_t>(c.height);
    b.Area = static_cast<std::int16_t>(c.area);
    b.EntryX = b.ExitX = b.EntryY = b.ExitY = 1;
    for (int x = 1; x <= c.width; ++x)
      for (int y = 1; y <= c.height; ++y) b.At(x, y) = Cell{true, Vertical, Vertical, false, 1, false, 0, 0};
    Place(t.g, 10, 30, 10, 10);
    const std::int64_t t0 = t.sys.NowMs(), calls0 = t.sys.DelayCalls();
    PaintPlayBoard(t.g, b, Reveal::Paced);
    EXPECT_EQ(t.sys.NowMs() - t0, std::int64_t{c.msPerCell} * c.width * c.height);
    EXPECT_EQ(t.sys.DelayCalls() - calls0, c.width * c.height);
  }
}

TEST(Painter, UnpacedPaintTakesNoTime) {
  TestGame t;
  Place(t.g, 20, 30, 60, 80);
  const std::int64_t t0 = t.sys.NowMs();
  PaintBoard(t.g, MixedBoard(), Reveal::AtOnce, EndPipes::Drawn);
  PaintBoard(t.g, MixedBoard(), Reveal::AtOnce, EndPipes::Omitted);
  EXPECT_EQ(t.sys.NowMs(), t0);
  EXPECT_EQ(t.sys.DelayCalls(), 0);
}

TEST(Painter, PacedTitleBoardPausesOnlyBeforePiecesAndSkipsWalls) {
  Board b = test::BoardFromRows({"-|7", "J-L", "r|-"});
  b.At(2, 1).Kind = Wall;
  b.At(3, 3).Kind = Wall;
  for (bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    TestGame t;
    Place(t.g, 20, 32, 60, 80);
    FillView(t.g, kPrefill);
    const std::int64_t t0 = t.sys.NowMs();
    PaintBoard(t.g, b, paced ? Reveal::Paced : Reveal::AtOnce, EndPipes::Omitted);
    EXPECT_EQ(t.sys.NowMs() - t0, paced ? 244 * 7 : 0);
    const auto drawn = DrawnCells(t.g, b);
    EXPECT_EQ(drawn.size(), paced ? 7u : 9u);
    const bool wallDrawn = std::find(drawn.begin(), drawn.end(), std::pair{2, 1}) != drawn.end();
    EXPECT_EQ(wallDrawn, !paced);
  }
  // Paced with end pipes: walls are drawn, and every cell costs one pause.
  TestGame t;
  Place(t.g, 20, 32, 60, 80);
  FillView(t.g, kPrefill);
  b.Area = 9;
  const std::int64_t t0 = t.sys.NowMs();
  PaintBoard(t.g, b, Reveal::Paced, EndPipes::Drawn);
  EXPECT_EQ(t.sys.NowMs() - t0, 9 * Round(2444.0 / 9));
  EXPECT_EQ(DrawnCells(t.g, b).size(), 9u);
}

// ---------------------------------------------------------------------------
// Frames.

TEST(Painter, TwoBevelledFramesFillTheSixPixelsAroundTheBoard) {
  TestGame t;
  Place(t.g, 20, 30, 60, 80);
  const Board b = MixedBoard();
  PaintBoard(t.g, b, Reveal::AtOnce, EndPipes::Omitted);
  const int L = BoardLeft(t.g), T = BoardTop(t.g), R = L + 5 * 20, B = T + 4 * 20;
  const int midX = L + 50, midY = T + 40;
  // Rings 1..3 out: the inner frame (1 on top and right, 2 on left and
  // bottom); rings 4..6: the outer frame, colours swapped.
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    const int a = k <= 3 ? 1 : 2, c = k <= 3 ? 2 : 1;
    EXPECT_EQ(View(t.g, midX, T - k), a) << "top";
    EXPECT_EQ(View(t.g, R + k - 1, midY), a) << "right";
    EXPECT_EQ(View(t.g, L - k, midY), c) << "left";
    EXPECT_EQ(View(t.g, midX, B + k - 1), c) << "bottom";
  }
  EXPECT_EQ(View(t.g, midX, T - 7), 0);
  EXPECT_EQ(View(t.g, R + 6, midY), 0);
  EXPECT_EQ(View(t.g, L - 7, midY), 0);
  EXPECT_EQ(View(t.g, midX, B + 6), 0);
  // The bottom line is drawn last and takes the bottom-right corner.
  EXPECT_EQ(View(t.g, R, B), 2);
  EXPECT_EQ(View(t.g, R + 5, B + 5), 1);
}

// ---------------------------------------------------------------------------
// Entry and exit pipes.

TEST(Painter, NoEndPipesStillErasesTheStrips) {
  for (bool transposed : {false, true}) {
    for (bool noEndPipes : {true, false}) {
      SCOPED_TRACE(std::string(transposed ? "transposed" : "upright") +
                   (noEndPipes ? ", no pipes" : ", pipes"));
      TestGame t;
      Place(t.g, 20, 30, 60, 80);
      Board b = MixedBoard(transposed);
      for (int x = 1; x <= b.Width; ++x)
        for (int y = 1; y <= b.Height; ++y) b.At(x, y).Lit = false;
      FillView(t.g, kPrefill);
      PaintBoard(t.g, b, Reveal::AtOnce, noEndPipes ? EndPipes::Omitted : EndPipes::Drawn);
      const int N = t.g.View.ChannelNear;
      // Points of the entry strip well outside the frames: beside the pipe's
      // wall, and on it.
      const Point e = CellAnchor(t.g, transposed ? 1 : b.EntryX, transposed ? b.EntryY : 1);
      const int out = (transposed ? BoardLeft(t.g) : BoardTop(t.g)) - 12;
      auto strip = [&](int across) {
        return transposed ? View(t.g, out, e.Y + across) : View(t.g, e.X + across, out);
      };
      EXPECT_EQ(strip(2), 0) << "erased";
      EXPECT_EQ(strip(N), noEndPipes ? 0 : (transposed ? 14 : 12));
      int pipePixels = 0;
      for (int c : {12, 13, 14, 15}) pipePixels += test::CountEntry(t.g.Gfx, c);
      if (noEndPipes)
        EXPECT_EQ(pipePixels, 0);
      else
        EXPECT_GT(pipePixels, 0);
    }
  }
}

// Colour of the pipe's pixels across a line outside the board and of a lit
// straight in the end cell across its middle: the same walls and gradient.
struct Across {
  std::vector<int> pipe, cell;
};

TEST(Painter, EndPipesLineUpWithTheChannelOfTheEndCells) {
  int failures = 0;
  for (bool transposed : {false, true}) {
    for (int S = 8; S <= 39 && failures < 10; ++S) {
      for (int inset = 17; inset <= 45; ++inset) {
        TestGame t;
        Game& g = t.g;
        Place(g, S, inset, 200, 150);
        Board b = test::BoardFromRows({"|||", "|||", "|||"});
        if (transposed) b = test::BoardFromRows({"---", "---", "---"});
        b.Transposed = transposed;
        b.EntryX = 2;
        b.ExitX = 3;
        b.EntryY = 1;
        b.ExitY = 3;
        const bool doubled = WallsDoubled(S);
        DrawEndPipes(g, b);
        const int ex = transposed ? 1 : b.EntryX, ey = transposed ? b.EntryY : 1;
        const int xx = transposed ? 3 : b.ExitX, xy = transposed ? b.ExitY : 3;
        for (auto [cx, cy] : {std::pair{ex, ey}, {xx, xy}}) {
          b.At(cx, cy).Lit = true;
          DrawCell(g, b, cx, cy);
        }
        const int L = BoardLeft(g), T = BoardTop(g), R = L + 3 * S, B = T + 3 * S;
        auto check = [&](const char* which, Point a, int outside) {
          for (int o = 0; o <= S + 1; ++o) {
            const int pipe = transposed ? View(g, outside, a.Y + o) : View(g, a.X + o, outside);
            const int cell = transposed ? View(g, a.X + S / 2, a.Y + o) : View(g, a.X + o, a.Y + S / 2);
            const bool bevel = o == 1 || o == S || (doubled && (o == 2 || o == S - 1));
            const int want = o == 0 || o == S + 1 || bevel ? 0 : cell;
            if (pipe != want) {
              ADD_FAILURE() << (transposed ? "transposed " : "upright ") << which << " S " << S << " inset "
                            << inset << " offset " << o << ": pipe " << pipe << ", cell " << cell;
              ++failures;
            }
          }
        };
        // Beyond the frames, where both wall lines run.
        check("entry", CellAnchor(g, ex, ey), transposed ? L - 8 : T - 8);
        check("exit", CellAnchor(g, xx, xy), transposed ? R + 7 : B + 7);
      }
    }
  }
}

TEST(Painter, PipeWallsStopAtTheOuterFrameAndGradientsReachTheBoard) {
  for (bool transposed : {false, true}) {
    for (bool doubled : {false, true}) {
      SCOPED_TRACE(std::string(transposed ? "transposed" : "upright") + (doubled ? ", doubled" : ""));
      TestGame t;
      Game& g = t.g;
      Place(g, doubled ? 25 : 20, 30, 150, 120);
      const Board b = MixedBoard(transposed);
      PaintBoard(g, b, Reveal::AtOnce, EndPipes::Drawn);
      const int S = g.View.CellSize, N = g.View.ChannelNear, F = g.View.ChannelFar;
      const int L = BoardLeft(g), T = BoardTop(g), R = L + b.Width * S, B = T + b.Height * S;
      // Position along the pipe measured outward from the board's edge: 1 is
      // the frame's first ring, 6 its outermost.
      auto entryAt = [&](int across, int out) {
        const Point a = CellAnchor(g, transposed ? 1 : b.EntryX, transposed ? b.EntryY : 1);
        return transposed ? View(g, L - out, a.Y + across) : View(g, a.X + across, T - out);
      };
      auto exitAt = [&](int across, int out) {
        const Point a = CellAnchor(g, transposed ? b.Width : b.ExitX, transposed ? b.ExitY : b.Height);
        return transposed ? View(g, R + out - 1, a.Y + across) : View(g, a.X + across, B + out - 1);
      };
      const int nearWall = transposed ? 14 : 12, farWall = transposed ? 12 : 14;
      for (auto at : {std::function<int(int, int)>(entryAt), std::function<int(int, int)>(exitAt)}) {
        EXPECT_EQ(at(N, 6), nearWall) << "first wall ends on the outermost ring";
        EXPECT_EQ(at(F, 6), farWall);
        EXPECT_NE(at(N, 5), nearWall) << "and no further in";
        EXPECT_NE(at(F, 5), farWall);
        EXPECT_EQ(at(N + 1, 1), 12) << "gradient crosses both frames";
        EXPECT_EQ(at(F - 1, 1), 12);
        EXPECT_EQ(at(N + 1, 40), 12);
        if (doubled) {
          EXPECT_EQ(at(N - 1, 7), nearWall) << "second wall one pixel further out";
          EXPECT_EQ(at(F + 1, 7), farWall);
          EXPECT_NE(at(N - 1, 6), nearWall);
          EXPECT_NE(at(F + 1, 6), farWall);
        } else {
          EXPECT_EQ(at(N - 1, 40), 0);
          EXPECT_EQ(at(F + 1, 40), 0);
        }
      }
    }
  }
}

TEST(Painter, PipesRunToTheViewportEdges) {
  TestGame t;
  Game& g = t.g;
  Place(g, 20, 30, 150, 120);
  Board b = MixedBoard();
  PaintPlayBoard(g, b, Reveal::AtOnce);
  const Point e = CellAnchor(g, b.EntryX, 1), x = CellAnchor(g, b.ExitX, b.Height);
  const int N = g.View.ChannelNear;
  EXPECT_EQ(g.Gfx.EntryAt(kViewX + e.X + N, 27), 12) << "top row of the viewport";
  EXPECT_EQ(g.Gfx.EntryAt(kViewX + e.X + N, 26), 0) << "clipped above it";
  EXPECT_EQ(g.Gfx.EntryAt(kViewX + x.X + N, 443), 12) << "bottom row of the viewport";
  EXPECT_EQ(g.Gfx.EntryAt(kViewX + x.X + N, 444), 0);

  TestGame u;
  Place(u.g, 20, 30, 150, 120);
  b.Transposed = true;
  PaintPlayBoard(u.g, b, Reveal::AtOnce);
  const Point te = CellAnchor(u.g, 1, b.EntryY), tx = CellAnchor(u.g, b.Width, b.ExitY);
  EXPECT_EQ(u.g.Gfx.EntryAt(9, kViewY + te.Y + N), 14) << "left column of the viewport";
  EXPECT_EQ(u.g.Gfx.EntryAt(8, kViewY + te.Y + N), 0);
  EXPECT_EQ(u.g.Gfx.EntryAt(630, kViewY + tx.Y + N), 14) << "right column of the viewport";
  EXPECT_EQ(u.g.Gfx.EntryAt(631, kViewY + tx.Y + N), 0);
}

TEST(Painter, ChannelWithoutInteriorGivesPipesOfWallsOnly) {
  TestGame t;
  Game& g = t.g;
  Place(g, 22, 45, 150, 120);
  ASSERT_EQ(g.View.ChannelFar - g.View.ChannelNear, 1);
  Board b = MixedBoard();
  DrawEndPipes(g, b);
  for (int c : {13, 15}) EXPECT_EQ(test::CountEntry(g.Gfx, c), 0);
  const Point e = CellAnchor(g, b.EntryX, 1);
  const int row = BoardTop(g) - 20;
  for (int o = 0; o <= 23; ++o) {
    const int want = o == g.View.ChannelNear ? 12 : o == g.View.ChannelFar ? 14 : 0;
    EXPECT_EQ(View(g, e.X + o, row), want) << "offset " << o;
  }
}

}  // namespace
}  // namespace pipelink
