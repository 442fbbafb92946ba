#include "display/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/layout.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::TestGame;

// The play viewport's origin on screen after a layout reset.
constexpr int kViewX = 9, kViewY = 27;

// Palette entry a colour number draws with.
constexpr int E(int colour) { return colour & 15; }

Cell PieceCell(PieceKind kind, bool lit, std::int16_t linkId, bool shown = true) {
  Cell c;
  c.Kind = kind;
  c.Lit = lit;
  c.LinkId = linkId;
  c.Shown = shown;
  return c;
}

struct Fixture {
  TestGame t;
  Game& g = t.g;
  Point a{100, 100};  // viewport coordinates

  Fixture(int cellSize, int inset) {
    g.View.CellSize = static_cast<std::int16_t>(cellSize);
    g.View.PipeInsetPercent = static_cast<std::int8_t>(inset);
    UpdateChannelEdges(g);
  }
  // Entry at an offset from the anchor.
  int At(int dx, int dy) const { return g.Gfx.EntryAt(kViewX + a.X + dx, kViewY + a.Y + dy); }
};

// ---------------------------------------------------------------------------
// Colour looks of every style and condition, read at characteristic pixels of
// a Horizontal piece (cell 20, inset 30: walls at rows N = 7 and F = 14).

struct LookCase {
  const char* name;
  PieceStyle style;
  bool highlightMovable;
  std::int16_t link;
  bool lit;
  bool shown;
  PieceKind kind;
  // Expected colour numbers; -1 where the pixel shows the fill instead.
  int fill, lowerLeft, upperRight, topRightWall, bottomLeftWall, channel;
};

constexpr int kFillShows = -1;

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

const LookCase kLooks[] = {
    // name, style, HighlightMovable, LinkId, Lit, Shown, Kind; fill, lower-left, upper-right edges;
    // top-right wall, bottom-left wall, channel
    {"MovableUnlit", PieceStyle::Plain, true, 5, false, true, Horizontal, 0, 2, 1, 56, 6, 7},
    {"FixedUnlit", PieceStyle::Plain, true, 0, false, true, Horizontal, 58, 57, 59, 57, 59, 7},
    {"MovableLit", PieceStyle::Plain, true, 5, true, true, Horizontal, 0, 2, 1, 14, 12, 12},
    {"FixedLit", PieceStyle::Plain, true, 0, true, true, Horizontal, 58, 57, 59, 57, 59, 12},
    {"F4MovableUnlit", PieceStyle::Plain, false, 5, false, true, Horizontal, 58, 57, 59, 57, 59, 7},
    {"F4FixedUnlit", PieceStyle::Plain, false, 0, false, true, Horizontal, 0, 2, 1, 56, 6, 7},
    {"F4FixedLit", PieceStyle::Plain, false, 0, true, true, Horizontal, 0, 2, 1, 14, 12, 12},
    {"MemberUnlit", PieceStyle::LinkMember, true, 5, false, true, Horizontal, 0, 2, 1, 5, 3, 4},
    {"MemberLit", PieceStyle::LinkMember, true, 5, true, true, Horizontal, 4, 2, 1, 5, 3, 12},
    {"F4MemberUnlit", PieceStyle::LinkMember, false, 5, false, true, Horizontal, 58, 57, 59, 57, 59, 4},
    {"F4MemberLit", PieceStyle::LinkMember, false, 5, true, true, Horizontal, 4, 57, 59, 5, 3, 12},
    {"CursorOnFixed", PieceStyle::CursorCell, true, 0, false, true, Horizontal, 62, 60, 63, 60, 63, 56},
    {"CursorOnFixedLit", PieceStyle::CursorCell, true, 0, true, true, Horizontal, 62, 60, 63, 60, 63, 12},
    {"CursorOnMovable", PieceStyle::CursorCell, true, 5, false, true, Horizontal, 4, 3, 5, 3, 5, 56},
    {"F4CursorOnMovable", PieceStyle::CursorCell, false, 5, false, true, Horizontal, 4, 3, 5, 3, 5, 56},
    {"HiddenShowsSquareOnly", PieceStyle::Plain, true, 5, false, false, Horizontal, 0, 2, 1, kFillShows,
     kFillShows, kFillShows},
    {"HiddenFixedShowsSquareOnly", PieceStyle::Plain, true, 0, false, false, Horizontal, 58, 57, 59,
     kFillShows, kFillShows, kFillShows},
    {"HiddenButLit", PieceStyle::Plain, true, 5, true, false, Horizontal, 0, 2, 1, 14, 12, 12},
    {"HiddenMember", PieceStyle::LinkMember, true, 5, false, false, Horizontal, 0, 2, 1, 5, 3, 4},
    {"HiddenCursor", PieceStyle::CursorCell, true, 5, false, false, Horizontal, 4, 3, 5, 3, 5, 56},
    {"WallSquareOnly", PieceStyle::Plain, true, 5, true, true, Wall, 0, 2, 1, kFillShows, kFillShows,
     kFillShows},
};

class LookTest : public testing::TestWithParam<LookCase> {};

TEST_P(LookTest, CharacteristicPixels) {
  const LookCase& c = GetParam();
  Fixture f(20, 30);
  ASSERT_EQ(f.g.View.ChannelNear, 7);
  ASSERT_EQ(f.g.View.ChannelFar, 14);
  f.g.View.HighlightMovable = c.highlightMovable;
  DrawPiece(f.g, f.a, PieceCell(c.kind, c.lit, c.link, c.shown), c.style);

  const int S = 20, N = 7, F = 14, mid = 10;
  auto expect = [&](int colour) { return E(colour == kFillShows ? c.fill : colour); };
  EXPECT_EQ(f.At(4, 4), E(c.fill)) << "fill";
  EXPECT_EQ(f.At(1, 4), E(c.lowerLeft)) << "left edge";
  EXPECT_EQ(f.At(mid, S), E(c.lowerLeft)) << "bottom edge";
  EXPECT_EQ(f.At(mid, 1), E(c.upperRight)) << "top edge";
  EXPECT_EQ(f.At(S, 4), E(c.upperRight)) << "right edge";
  EXPECT_EQ(f.At(mid, N), expect(c.topRightWall)) << "top-right wall";
  EXPECT_EQ(f.At(mid, F), expect(c.bottomLeftWall)) << "bottom-left wall";
  EXPECT_EQ(f.At(mid, N + 1), expect(c.channel)) << "channel";
  // Where the channel meets the cell's edge the wall runs over the bevel.
  if (c.topRightWall != kFillShows) {
    EXPECT_EQ(f.At(1, N), E(c.topRightWall));
    EXPECT_EQ(f.At(S, F), E(c.bottomLeftWall));
  }
}

INSTANTIATE_TEST_SUITE_P(Renderer, LookTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The lit gradient, from the near wall inward, for channels of h steps.

struct GradientCase {
  int h;
  std::vector<int> colours;
};

TEST(Renderer, GradientColoursFromTheWallsInward) {
  const GradientCase cases[] = {
      {0, {}},
      {1, {15}},
      {2, {13, 15}},
      {3, {12, 14, 15}},
      {4, {12, 13, 14, 15}},
      {8, {12, 12, 13, 13, 14, 14, 15, 15}},
      {9, {12, 12, 12, 13, 13, 14, 14, 15, 15}},
  };
  for (const GradientCase& c : cases) {
    // Both parities of F - N give the same h; the odd one has a middle line
    // that both halves of the gradient draw.
    for (int extra = 0; extra <= 1; ++extra) {
      SCOPED_TRACE("h " + std::to_string(c.h) + " F-N " + std::to_string(2 * c.h + 1 - extra));
      Fixture f(30, 0);
      f.g.View.ChannelNear = 5;
      f.g.View.ChannelFar = static_cast<std::int16_t>(5 + std::max(1, 2 * c.h + 1 - extra));
      const int N = f.g.View.ChannelNear, F = f.g.View.ChannelFar;
      if (c.h == 0 && extra == 1) continue;  // F - N = 1 is the only h = 0 channel
      DrawPiece(f.g, f.a, PieceCell(Vertical, true, 5), PieceStyle::Plain);
      const int row = 15;
      for (int i = 1; i <= c.h; ++i) {
        EXPECT_EQ(f.At(N + i, row), c.colours[i - 1]) << "step " << i;
        EXPECT_EQ(f.At(F - i, row), c.colours[i - 1]) << "step " << i << " from the far wall";
      }
      EXPECT_EQ(f.At(N, row), 12);
      EXPECT_EQ(f.At(F, row), 14);
      // No channel colour is left anywhere in a lit pipe.
      for (int x = N + 1; x < F; ++x) EXPECT_GE(f.At(x, row), 12) << "column " << x;
      EXPECT_EQ(test::CountEntry(f.g.Gfx, 7), 0);
    }
  }
}

TEST(Renderer, WallsAndBevelsDoubleFromCellSize23) {
  for (int S : {22, 23}) {
    SCOPED_TRACE("cell size " + std::to_string(S));
    Fixture f(S, 30);
    const int N = f.g.View.ChannelNear, F = f.g.View.ChannelFar, mid = S / 2;
    DrawPiece(f.g, f.a, PieceCell(Horizontal, false, 5), PieceStyle::Plain);
    const bool doubled = S == 23;  // the threshold under test
    EXPECT_EQ(f.At(mid, N - 1), doubled ? 8 : 0) << "doubled top-right wall";
    EXPECT_EQ(f.At(mid, F + 1), doubled ? 6 : 0) << "doubled bottom-left wall";
    EXPECT_EQ(f.At(2, 4), doubled ? 2 : 0) << "inner left bevel";
    EXPECT_EQ(f.At(4, 2), doubled ? 1 : 0) << "inner top bevel";
    EXPECT_EQ(f.At(4, S - 1), doubled ? 2 : 0) << "inner bottom bevel";
    EXPECT_EQ(f.At(S - 1, 4), doubled ? 1 : 0) << "inner right bevel";
    EXPECT_EQ(f.At(3, 3), 0);
  }
}

TEST(Renderer, ChannelWithoutInteriorShowsOnlyItsWalls) {
  Fixture f(22, 45);
  ASSERT_EQ(f.g.View.ChannelNear, 11);
  ASSERT_EQ(f.g.View.ChannelFar, 12);
  DrawPiece(f.g, f.a, PieceCell(Horizontal, true, 5), PieceStyle::Plain);
  for (int x = 1; x <= 22; ++x) {
    EXPECT_EQ(f.At(x, 11), 14);
    EXPECT_EQ(f.At(x, 12), 12);
  }
  for (int colour : {7, 13, 15}) EXPECT_EQ(test::CountEntry(f.g.Gfx, colour), 0);
}

// The top-right walls are drawn last and win the pixels the two sets share.
TEST(Renderer, CornerNWOuterCornerTakesTheTopRightColour) {
  Fixture f(25, 30);
  const int F = f.g.View.ChannelFar;
  DrawPiece(f.g, f.a, PieceCell(CornerNW, false, 5), PieceStyle::Plain);
  EXPECT_EQ(f.At(F, F), 8);
  EXPECT_EQ(f.At(F + 1, F + 1), 8);
  EXPECT_EQ(f.At(F - 1, F), 6);
  EXPECT_EQ(f.At(F, F - 1), 8);
}

// ---------------------------------------------------------------------------
// Every kind at every size and inset: the channel reaches the cell's edge on
// exactly the sides the kind joins, and nothing is drawn outside the square.

struct StyleLook {
  PieceStyle style;
  int topRight, bottomLeft, channel;  // palette entries
  int litTopRight, litBottomLeft;
};

TEST(Renderer, ChannelsReachTheJoinedEdgesAndStayInsideTheSquare) {
  constexpr int kBackground = 11;  // drawn by none of these looks
  constexpr int kMargin = 12;
  const StyleLook looks[] = {
      {PieceStyle::Plain, E(56), E(6), E(7), 14, 12},
      {PieceStyle::LinkMember, E(5), E(3), E(4), E(5), E(3)},
      {PieceStyle::CursorCell, E(3), E(5), E(56), E(3), E(5)},
  };
  TestGame t;
  Game& g = t.g;
  UseScreenViewport(g);
  const Point a{200, 200};
  const std::uint8_t* px = g.Gfx.Pixels();
  auto at = [&](int dx, int dy) { return static_cast<int>(px[(a.Y + dy) * 640 + a.X + dx]); };
  int failures = 0;
  for (int S = 8; S <= 39 && failures < 10; ++S) {
    for (int inset = 17; inset <= 45; ++inset) {
      g.View.CellSize = static_cast<std::int16_t>(S);
      g.View.PipeInsetPercent = static_cast<std::int8_t>(inset);
      UpdateChannelEdges(g);
      const int N = g.View.ChannelNear, F = g.View.ChannelFar;
      for (int kind = Horizontal; kind <= CornerSE; ++kind) {
        for (const StyleLook& look : looks) {
          for (bool lit : {false, true}) {
            g.Gfx.SetFillStyle(1, kBackground);
            g.Gfx.Bar(a.X - kMargin, a.Y - kMargin, a.X + S + kMargin, a.Y + S + kMargin);
            DrawPiece(g, a, PieceCell(static_cast<PieceKind>(kind), lit, 5), look.style);
            const std::string where = "S " + std::to_string(S) + " inset " + std::to_string(inset) +
                                      " kind " + std::to_string(kind) + (lit ? " lit" : " unlit");
            const int untouched = test::CountEntry(g.Gfx, kBackground, a.X - kMargin, a.Y - kMargin,
                                                   a.X + S + kMargin, a.Y + S + kMargin);
            if (untouched != (S + 2 * kMargin + 1) * (S + 2 * kMargin + 1) - S * S) {
              ADD_FAILURE() << where << ": drew outside its square or left part of it";
              ++failures;
            }
            // Edge pixels across the channel for each side: the wall at N and F
            // and the channel between them, or the bevel on a side not joined.
            struct Edge {
              Side side;
              bool across;  // the edge runs across x (top and bottom)
              int fixed;    // the edge's row or column offset
              int nearWall, farWall, bevel;
            };
            const int bevelUR = E(look.style == PieceStyle::CursorCell ? 5 : 1);
            const int bevelLL = E(look.style == PieceStyle::CursorCell ? 3 : 2);
            const int tr = lit ? look.litTopRight : look.topRight;
            const int bl = lit ? look.litBottomLeft : look.bottomLeft;
            const Edge edges[] = {
                {North, true, 1, bl, tr, bevelUR},
                {South, true, S, bl, tr, bevelLL},
                {West, false, 1, tr, bl, bevelLL},
                {East, false, S, tr, bl, bevelUR},
            };
            for (const Edge& e : edges) {
              const bool joined = (kJoins[kind] & e.side) != 0;
              // Just outside the walls the bevel shows; the corner pixels
              // belong to the other edge.
              for (int o = std::max(2, N - 2); o <= std::min(S - 1, F + 2); ++o) {
                const int got = e.across ? at(o, e.fixed) : at(e.fixed, o);
                int want = o == N ? e.nearWall : o == F ? e.farWall : look.channel;
                if (!joined || o < N || o > F) want = e.bevel;
                const bool gradient = lit && joined && o > N && o < F;
                if (gradient ? (got < 12 || got > 15) : got != want) {
                  ADD_FAILURE() << where << " side " << int(e.side) << " offset " << o << ": " << got
                                << " instead of " << want;
                  ++failures;
                }
              }
            }
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The cursor's link.

struct LinkFixture {
  TestGame t;
  Game& g = t.g;
  Board b = test::BoardFromRows({"-|7J", "Lr-|", "|7JL"});

  LinkFixture() {
    g.View.CellSize = 25;
    g.View.PipeInsetPercent = 30;
    g.View.BoardOriginX = 40;
    g.View.BoardOriginY = 30;
    UpdateChannelEdges(g);
    // Link 20: cells scattered over the board, one lit, one hidden.
    for (auto [x, y] : {std::pair{1, 1}, {3, 2}, {4, 3}, {2, 3}}) b.At(x, y).LinkId = 20;
    b.At(3, 2).Lit = true;
    b.At(4, 3).Shown = false;
    b.At(2, 1).LinkId = 0;
    b.At(2, 1).Lit = true;
  }
  void DrawAll() {
    for (int x = 1; x <= b.Width; ++x)
      for (int y = 1; y <= b.Height; ++y) DrawCell(g, b, x, y);
  }
  std::vector<std::uint8_t> Screen() const { return {g.Gfx.Pixels(), g.Gfx.Pixels() + 640 * 480}; }
  int CellPixel(int x, int y, int dx, int dy) const {
    const Point a = CellAnchor(g, x, y);
    return g.Gfx.EntryAt(kViewX + a.X + dx, kViewY + a.Y + dy);
  }
  int CellFill(int x, int y) const { return CellPixel(x, y, 4, 4); }
};

TEST(Renderer, UnhighlightLeavesTheScreenAsDrawCellDraws) {
  for (bool hm : {true, false}) {
    for (auto [cx, cy] : {std::pair{1, 1}, {2, 1}, {4, 3}}) {
      SCOPED_TRACE("cursor " + std::to_string(cx) + "," + std::to_string(cy) + (hm ? "" : " F4"));
      LinkFixture f;
      f.g.View.HighlightMovable = hm;
      f.DrawAll();
      const auto plain = f.Screen();
      DrawCursorLink(f.g, f.b, cx, cy, CursorLook::Highlighted);
      ASSERT_NE(f.Screen(), plain);
      DrawCursorLink(f.g, f.b, cx, cy, CursorLook::Plain);
      EXPECT_EQ(f.Screen(), plain);
    }
  }
}

TEST(Renderer, CursorOnAMovableCellHighlightsItsWholeLink) {
  LinkFixture f;
  f.DrawAll();
  DrawCursorLink(f.g, f.b, 3, 2, CursorLook::Highlighted);
  const int N = f.g.View.ChannelNear;
  EXPECT_EQ(f.CellFill(3, 2), 4) << "cursor cell";
  EXPECT_EQ(f.CellPixel(3, 2, 12, N), 3) << "cursor cell's top-right wall";
  EXPECT_EQ(f.CellFill(1, 1), 0) << "unlit member";
  EXPECT_EQ(f.CellPixel(1, 1, 12, N), 5) << "member's top-right wall";
  EXPECT_EQ(f.CellPixel(1, 1, 12, N + 1), 4) << "member's channel";
  EXPECT_EQ(f.CellPixel(2, 2, 20, N), 8) << "not a member: plain top-right wall";
  // The hidden member shows its pipe while highlighted (CornerNE: a
  // bottom-left wall down column N) and loses it when drawn plain.
  EXPECT_EQ(f.CellPixel(4, 3, N, 3), 3);
  DrawCell(f.g, f.b, 4, 3);
  EXPECT_EQ(f.CellPixel(4, 3, N, 3), 0) << "hidden again";
}

TEST(Renderer, CursorOnAFixedCellHighlightsThatCellAlone) {
  LinkFixture f;
  f.DrawAll();
  const auto before = f.Screen();
  DrawCursorLink(f.g, f.b, 2, 1, CursorLook::Highlighted);
  EXPECT_EQ(f.CellFill(2, 1), E(62));
  // Nothing but the cursor cell changed.
  const Point a = CellAnchor(f.g, 2, 1);
  const auto after = f.Screen();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inCell =
          x > kViewX + a.X && x <= kViewX + a.X + 25 && y > kViewY + a.Y && y <= kViewY + a.Y + 25;
      if (!inCell) {
        ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace pipelink
