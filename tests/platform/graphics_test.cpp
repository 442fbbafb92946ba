#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/font8x8.h"

namespace pipelink {
namespace {

using Pixel = std::pair<int, int>;  // x, y on the screen
using PixelSet = std::set<Pixel>;

PixelSet Lit(const Graphics& g) {
  PixelSet lit;
  const std::uint8_t* p = g.Pixels();
  for (int i = 0; i < Graphics::kWidth * Graphics::kHeight; ++i)
    if (p[i] != 0) lit.insert({i % Graphics::kWidth, i / Graphics::kWidth});
  return lit;
}

PixelSet RectPixels(int x1, int y1, int x2, int y2) {
  PixelSet s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
  return s;
}

// The framebuffer is large; keep it off the stack.
std::unique_ptr<Graphics> NewGraphics() { return std::make_unique<Graphics>(); }

// --- Viewport and clipping -------------------------------------------------

TEST(Viewport, BarIsClippedToTheViewportAndTheScreen) {
  struct Case {
    int x1, y1, x2, y2;
    PixelSet expected;
  };
  const std::vector<Case> cases = {
      {100, 50, 199, 149, RectPixels(100, 50, 199, 149)},
      {0, 0, 639, 479, RectPixels(0, 0, 639, 479)},
      {-20, -30, 9, 4, RectPixels(0, 0, 9, 4)},
      {630, 470, 700, 500, RectPixels(630, 470, 639, 479)},
      {5, 6, 5, 6, RectPixels(5, 6, 5, 6)},
      {-30000, -30000, 30000, 30000, RectPixels(0, 0, 639, 479)},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}},                        // the bar ends at screen (-1, -1)
      {-2147483000, 0, INT_MAX, INT_MAX, RectPixels(0, 0, 639, 479)},  // it ends at screen (647, 2^31 - 1)
      {700, 10, 800, 20, {}},
      {10, -50, 20, -1, {}},
  };
  for (const Case& c : cases) {
    auto g = NewGraphics();
    g->SetViewPort(c.x1, c.y1, c.x2, c.y2, true);
    g->SetFillStyle(1, 15);
    g->Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(Lit(*g), c.expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST(Viewport, CoordinatesAreRelativeAndEveryEdgeClips) {
  auto g = NewGraphics();
  g->SetViewPort(100, 50, 199, 149, true);
  // Just inside each edge and each corner, then just outside.
  for (const auto& [x, y] :
       std::vector<Pixel>{{0, 0}, {99, 0}, {0, 99}, {99, 99}, {50, 0}, {0, 50}, {99, 50}, {50, 99}})
    g->PutPixel(x, y, 15);
  for (const auto& [x, y] : std::vector<Pixel>{{-1, 0},
                                               {0, -1},
                                               {100, 0},
                                               {0, 100},
                                               {-1, -1},
                                               {100, 100},
                                               {50, -1},
                                               {50, 100},
                                               {-1, 50},
                                               {100, 50}})
    g->PutPixel(x, y, 15);
  EXPECT_EQ(
      Lit(*g),
      (PixelSet{
          {100, 50}, {199, 50}, {100, 149}, {199, 149}, {150, 50}, {100, 100}, {199, 100}, {150, 149}}));

  // Lines crossing each edge stop exactly at it.
  g->ClearDevice();
  g->SetColor(15);
  g->Line(-50, 10, 150, 10);
  g->Line(10, -50, 10, 150);
  EXPECT_EQ(Lit(*g).size(), 100u + 99u);
  EXPECT_EQ(g->EntryAt(100, 60), 15);
  EXPECT_EQ(g->EntryAt(199, 60), 15);
  EXPECT_EQ(g->EntryAt(110, 50), 15);
  EXPECT_EQ(g->EntryAt(110, 149), 15);
}

TEST(Viewport, TheScreenEdgesClipWithoutAViewport) {
  auto g = NewGraphics();
  g->SetColor(15);
  g->Rectangle(-1, -1, 640, 480);  // all four sides just off the screen
  EXPECT_TRUE(Lit(*g).empty());
  g->Rectangle(0, 0, 639, 479);
  EXPECT_EQ(Lit(*g).size(), 2u * 640 + 2u * 478);
  g->SetViewPort(-100, -100, 1000, 1000, false);
  g->ClearDevice();
  g->PutPixel(100, 100, 3);
  g->PutPixel(99, 100, 3);
  g->PutPixel(739, 579, 3);
  g->PutPixel(740, 579, 3);
  EXPECT_EQ(Lit(*g), (PixelSet{{0, 0}, {639, 479}}));
}

TEST(Viewport, FarCornerBeforeNearCornerDrawsNothing) {
  auto g = NewGraphics();
  g->SetViewPort(300, 200, 299, 400, true);
  g->SetColor(15);
  g->SetFillStyle(1, 15);
  g->Bar(-1000, -1000, 1000, 1000);
  g->Line(-1000, -1000, 1000, 1000);
  g->PutPixel(0, 0, 15);
  g->Circle(0, 0, 20);
  g->OutTextXY(0, 0, "XXXX");
  g->SetViewPort(300, 200, 400, 199, true);
  g->Bar(-1000, -1000, 1000, 1000);
  g->SetFillStyle(1, 15);
  g->ClearDevice();  // leaves the screen black either way
  g->Bar(-1000, -1000, 1000, 1000);
  g->SetViewPort(0, 0, 639, 479, true);
  g->SetFillStyle(1, 4);
  g->Bar(0, 0, 639, 479);
  g->SetViewPort(300, 200, 299, 199, true);
  g->ClearViewPort();
  EXPECT_EQ(Lit(*g).size(), 640u * 480u);  // the full-screen bar is intact
}

TEST(Viewport, HugeOriginsAndCoordinatesDoNotOverflow) {
  auto g = NewGraphics();
  g->SetColor(15);
  g->SetViewPort(-2147483000, -2147483000, 2147483000, 2147483000, true);
  g->PutPixel(2147483005, 2147483007, 15);            // screen (5, 7)
  g->PutPixel(INT_MAX, INT_MAX, 15);                  // far off the screen
  g->Line(INT_MIN, INT_MIN, 2147482000, 2147482000);  // ends at screen (-1000, -1000)
  g->Line(INT_MIN, INT_MAX, INT_MAX, INT_MIN);        // crosses (0, 0) far from the screen
  g->Circle(INT_MAX, INT_MAX, 100);
  g->OutTextXY(INT_MAX, INT_MAX, "ABC");
  EXPECT_EQ(Lit(*g), (PixelSet{{5, 7}}));

  g->SetViewPort(INT_MAX, INT_MAX, INT_MAX, INT_MAX, true);
  g->Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  g->SetViewPort(INT_MIN, INT_MIN, INT_MIN, INT_MIN, false);
  g->Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // screen -2^32 .. -1
  EXPECT_EQ(Lit(*g), (PixelSet{{5, 7}}));
}

TEST(Viewport, ClearViewPortClearsOnlyTheViewportAndClearDeviceKeepsIt) {
  auto g = NewGraphics();
  g->SetFillStyle(1, 9);
  g->Bar(0, 0, 639, 479);
  g->SetViewPort(10, 20, 29, 39, true);
  g->ClearViewPort();
  EXPECT_EQ(Lit(*g).size(), 640u * 480u - 20u * 20u);
  EXPECT_EQ(g->EntryAt(10, 20), 0);
  EXPECT_EQ(g->EntryAt(29, 39), 0);
  EXPECT_EQ(g->EntryAt(30, 39), 9);
  EXPECT_EQ(g->EntryAt(9, 20), 9);

  g->ClearDevice();
  EXPECT_TRUE(Lit(*g).empty());
  const Graphics::View v = g->ViewPort();
  EXPECT_EQ(v.x1, 10);
  EXPECT_EQ(v.y1, 20);
  EXPECT_EQ(v.x2, 29);
  EXPECT_EQ(v.y2, 39);
  g->PutPixel(0, 0, 1);
  g->PutPixel(20, 20, 1);
  EXPECT_EQ(Lit(*g), (PixelSet{{10, 20}}));
}

// --- Bar, Rectangle, Line --------------------------------------------------

TEST(Bar, CornersInEitherOrderFillTheSameRectangle) {
  const PixelSet expected = RectPixels(10, 20, 30, 25);
  for (const auto& [x1, y1, x2, y2] : std::vector<std::array<int, 4>>{
           {10, 20, 30, 25}, {30, 25, 10, 20}, {30, 20, 10, 25}, {10, 25, 30, 20}}) {
    auto g = NewGraphics();
    g->SetFillStyle(1, 7);
    g->Bar(x1, y1, x2, y2);
    EXPECT_EQ(Lit(*g), expected);
    EXPECT_EQ(g->EntryAt(10, 20), 7);
  }
}

TEST(Bar, ColourNumbersSelectTheirLowFourBits) {
  auto g = NewGraphics();
  g->SetFillStyle(1, 60);
  g->Bar(0, 0, 0, 0);
  g->SetColor(57);
  g->Line(1, 0, 1, 0);
  g->PutPixel(2, 0, 63);
  g->OutTextXY(8, 0, "|");
  EXPECT_EQ(g->EntryAt(0, 0), 12);
  EXPECT_EQ(g->EntryAt(1, 0), 9);
  EXPECT_EQ(g->EntryAt(2, 0), 15);
  EXPECT_EQ(g->EntryAt(11, 0), 9);
}

TEST(Rectangle, IsItsFourOnePixelSides) {
  auto g = NewGraphics();
  g->SetColor(2);
  g->Rectangle(30, 25, 10, 20);
  PixelSet expected;
  for (int x = 10; x <= 30; ++x) expected.insert({x, 20}), expected.insert({x, 25});
  for (int y = 20; y <= 25; ++y) expected.insert({10, y}), expected.insert({30, y});
  EXPECT_EQ(Lit(*g), expected);
}

PixelSet LinePixels(int x1, int y1, int x2, int y2) {
  auto g = NewGraphics();
  g->SetColor(15);
  g->Line(x1, y1, x2, y2);
  return Lit(*g);
}

TEST(Line, SamePixelsWhicheverEndItStartsFrom) {
  const std::vector<std::array<int, 4>> lines = {
      {10, 10, 10, 10},      // one point
      {10, 10, 100, 10},     // horizontal
      {10, 10, 10, 100},     // vertical
      {10, 10, 110, 110},    // 45 degrees down
      {10, 110, 110, 10},    // 45 degrees up
      {0, 0, 639, 2},        // shallow, ties on the way
      {3, 1, 20, 4},         // shallow
      {20, 1, 3, 6},         // shallow, falling
      {5, 5, 8, 200},        // steep
      {300, 5, 200, 404},    // steep, leaning left
      {0, 0, 1, 2},          // tiny, steep with a tie
      {0, 0, 2, 1},          // tiny, shallow with a tie
      {-300, 50, 900, 300},  // clipped at both ends
      {-30000, -29000, 30000, 31000},
      {INT_MIN, 0, INT_MAX, 1},
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN},
  };
  for (const auto& [x1, y1, x2, y2] : lines) {
    const PixelSet forward = LinePixels(x1, y1, x2, y2);
    EXPECT_EQ(forward, LinePixels(x2, y2, x1, y1)) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST(Line, DrawsBothEndsAndOnePixelPerStepOfTheLongerAxis) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> xs(0, 639), ys(0, 479);
  for (int i = 0; i < 300; ++i) {
    const int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    const PixelSet p = LinePixels(x1, y1, x2, y2);
    ASSERT_TRUE(p.count({x1, y1}) && p.count({x2, y2})) << x1 << "," << y1 << " " << x2 << "," << y2;
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    ASSERT_EQ(p.size(), static_cast<size_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
    std::set<int> majors;
    for (const auto& [x, y] : p) {
      majors.insert(steep ? y : x);
      // Within half a pixel of the ideal line, measured along the minor axis.
      const double t = steep ? double(y - y1) / (y2 - y1) : (x2 == x1 ? 0 : double(x - x1) / (x2 - x1));
      const double ideal = steep ? x1 + t * (x2 - x1) : y1 + t * (y2 - y1);
      ASSERT_LE(std::abs((steep ? x : y) - ideal), 0.5 + 1e-9);
    }
    ASSERT_EQ(majors.size(), p.size());
  }
}

TEST(Line, ClippingCutsTheSamePixelsOutOfTheWholeLine) {
  // A line moved partly off the screen keeps exactly its visible pixels.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> xs(0, 639), ys(0, 479), shift(-700, 700);
  for (int i = 0; i < 200; ++i) {
    const int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    const PixelSet whole = LinePixels(x1, y1, x2, y2);
    const int dx = shift(rng), dy = shift(rng);
    PixelSet expected;
    for (const auto& [x, y] : whole)
      if (x + dx >= 0 && x + dx < 640 && y + dy >= 0 && y + dy < 480) expected.insert({x + dx, y + dy});
    ASSERT_EQ(LinePixels(x1 + dx, y1 + dy, x2 + dx, y2 + dy), expected)
        << x1 << "," << y1 << " " << x2 << "," << y2 << " moved " << dx << "," << dy;

    // The same through a small viewport, with the line at the viewport's origin.
    auto g = NewGraphics();
    g->SetViewPort(200 + dx / 10, 150 + dy / 10, 260, 230, true);
    const Graphics::View v = g->ViewPort();
    g->SetColor(15);
    g->Line(x1 - v.x1, y1 - v.y1, x2 - v.x1, y2 - v.y1);
    PixelSet inside;
    for (const auto& [x, y] : whole)
      if (x >= v.x1 && x <= 260 && y >= v.y1 && y <= 230) inside.insert({x, y});
    ASSERT_EQ(Lit(*g), inside);
  }
}

TEST(Line, FarEndsGiveTheirVisiblePart) {
  PixelSet diagonal;
  for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
  EXPECT_EQ(LinePixels(-30000, -30000, 30000, 30000), diagonal);
  EXPECT_EQ(LinePixels(INT_MIN, INT_MIN, INT_MAX, INT_MAX), diagonal);
  EXPECT_EQ(LinePixels(-30000, 240, 30000, 240), RectPixels(0, 240, 639, 240));
  EXPECT_EQ(LinePixels(320, 30000, 320, -30000), RectPixels(320, 0, 320, 479));
  // Rising by one over 2^32 - 1 steps: the step up comes at the middle, x = 0.
  EXPECT_EQ(LinePixels(INT_MIN, 0, INT_MAX, 1), RectPixels(0, 1, 639, 1));
  EXPECT_TRUE(LinePixels(-30000, -29000, 30000, -28000).empty());
}

// --- Circles, ellipses, arcs -----------------------------------------------

PixelSet EllipsePixels(int x, int y, int from, int to, int rx, int ry) {
  auto g = NewGraphics();
  g->SetColor(15);
  g->Ellipse(x, y, from, to, rx, ry);
  return Lit(*g);
}

int LitNeighbours(const PixelSet& s, Pixel p) {
  int n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && s.count({p.first + dx, p.second + dy})) ++n;
  return n;
}

// One 8-connected piece.
bool Connected(const PixelSet& s) {
  if (s.empty()) return true;
  PixelSet seen = {*s.begin()};
  std::vector<Pixel> todo = {*s.begin()};
  while (!todo.empty()) {
    const Pixel p = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Pixel q{p.first + dx, p.second + dy};
        if (s.count(q) && seen.insert(q).second) todo.push_back(q);
      }
  }
  return seen.size() == s.size();
}

TEST(Ellipse, OutlineIsClosedAndOnePixelThin) {
  auto g = NewGraphics();
  for (int rx = 1; rx <= 40; ++rx) {
    for (int ry = 1; ry <= 40; ++ry) {
      g->SetColor(15);
      g->Ellipse(320, 240, 0, 360, rx, ry);
      PixelSet p;
      for (int y = 240 - ry - 1; y <= 240 + ry + 1; ++y)
        for (int x = 320 - rx - 1; x <= 320 + rx + 1; ++x)
          if (g->EntryAt(x, y)) p.insert({x, y});
      g->ClearDevice();
      ASSERT_TRUE(Connected(p)) << rx << "x" << ry;
      for (const auto& [x, y] : p) {
        // No corner is doubled: no 2x2 square holds three outline pixels.
        for (const auto& [ox, oy] : std::vector<Pixel>{{0, 0}, {-1, 0}, {0, -1}, {-1, -1}}) {
          const int n = p.count({x + ox, y + oy}) + p.count({x + ox + 1, y + oy}) +
                        p.count({x + ox, y + oy + 1}) + p.count({x + ox + 1, y + oy + 1});
          ASSERT_LE(n, 2) << rx << "x" << ry << " at " << x << "," << y;
        }
        // The outline runs on through every pixel; only the tips of a very
        // flat or very tall ellipse, on its axes, may end a short spur.
        const int neighbours = LitNeighbours(p, {x, y});
        if (x != 320 && y != 240) {
          ASSERT_EQ(neighbours, 2) << rx << "x" << ry << " at " << x << "," << y;
        }
        ASSERT_GE(neighbours, 1);
      }
      // Symmetric about both axes, and reaching exactly to the radii.
      for (const auto& [x, y] : p) ASSERT_TRUE(p.count({640 - x, y}) && p.count({x, 480 - y}));
      ASSERT_TRUE(p.count({320 + rx, 240}) && p.count({320, 240 - ry}));
      for (const auto& [x, y] : p) ASSERT_TRUE(std::abs(x - 320) <= rx && std::abs(y - 240) <= ry);
    }
  }
}

TEST(Ellipse, PixelsLieOnTheCurve) {
  for (const auto& [rx, ry] :
       std::vector<Pixel>{{3, 3}, {10, 4}, {50, 30}, {11, 10}, {100, 100}, {7, 60}, {60, 1}}) {
    for (const auto& [x, y] : EllipsePixels(320, 240, 0, 360, rx, ry)) {
      // Distance to the curve, from points along it close together.
      double nearest = 1e9;
      for (int i = 0; i < 4000; ++i) {
        const double t = i * (std::numbers::pi / 2) / 3999;
        nearest = std::min(nearest, std::hypot(std::abs(x - 320.0) - rx * std::cos(t),
                                               std::abs(y - 240.0) - ry * std::sin(t)));
      }
      ASSERT_LE(nearest, 0.75) << rx << "x" << ry << " at " << x << "," << y;
    }
  }
}

TEST(Circle, IsTheFullEllipseAndArcItsPart) {
  auto g = NewGraphics();
  g->SetColor(15);
  g->Circle(100, 100, 17);
  EXPECT_EQ(Lit(*g), EllipsePixels(100, 100, 0, 360, 17, 17));
  g->ClearDevice();
  g->Arc(100, 100, 30, 120, 17);
  EXPECT_EQ(Lit(*g), EllipsePixels(100, 100, 30, 120, 17, 17));
  // A circle is symmetric about its diagonals too.
  const PixelSet c = EllipsePixels(100, 100, 0, 360, 17, 17);
  for (const auto& [x, y] : c) EXPECT_TRUE(c.count({100 + (y - 100), 100 + (x - 100)}));
}

TEST(Ellipse, QuarterArcsTouchOnlyTheirQuadrantAndMakeTheWhole) {
  struct Quadrant {
    int from, to;
    int sx, sy;  // which side of the centre, as seen on screen: +1 right/below
  };
  const std::vector<Quadrant> quadrants = {
      {0, 90, +1, -1}, {90, 180, -1, -1}, {180, 270, -1, +1}, {270, 360, +1, +1}};
  const PixelSet whole = EllipsePixels(320, 240, 0, 360, 50, 30);
  PixelSet joined;
  for (const Quadrant& q : quadrants) {
    const PixelSet part = EllipsePixels(320, 240, q.from, q.to, 50, 30);
    EXPECT_FALSE(part.empty());
    for (const auto& [x, y] : part) {
      EXPECT_GE((x - 320) * q.sx, 0) << q.from;
      EXPECT_GE((y - 240) * q.sy, 0) << q.from;
    }
    // Both ends of the quarter are on it.
    EXPECT_TRUE(part.count({q.from == 0 || q.from == 270 ? 370 : 270, 240}) ||
                part.count({q.to == 90 || q.to == 180 ? 270 : 370, 240}));
    joined.insert(part.begin(), part.end());
  }
  EXPECT_EQ(joined, whole);
  // 90 degrees is straight up on the screen.
  EXPECT_TRUE(EllipsePixels(320, 240, 0, 90, 50, 30).count({320, 210}));
  EXPECT_FALSE(EllipsePixels(320, 240, 0, 90, 50, 30).count({320, 270}));
}

TEST(Ellipse, ArcHoldsExactlyTheOutlinePixelsWithinItsAngles) {
  const PixelSet whole = EllipsePixels(320, 240, 0, 360, 40, 25);
  for (const auto& [from, to] : std::vector<Pixel>{{200, 340}, {25, 345}, {10, 11}, {300, 420}, {-30, 30}}) {
    PixelSet expected;
    for (const auto& [x, y] : whole) {
      double a = std::atan2(-(y - 240.0), x - 320.0) * 180 / std::numbers::pi;
      if (a < 0) a += 360;
      double d = a - ((from % 360 + 360) % 360);
      if (d < 0) d += 360;
      if (d <= to - from) expected.insert({x, y});
    }
    EXPECT_EQ(EllipsePixels(320, 240, from, to, 40, 25), expected) << from << ".." << to;
  }
}

TEST(Ellipse, ZeroHeightIsAFlatLineAndZeroRadiusOnePixel) {
  EXPECT_EQ(EllipsePixels(320, 240, 0, 360, 10, 0), RectPixels(310, 240, 330, 240));
  EXPECT_EQ(EllipsePixels(320, 240, 0, 90, 10, 0), RectPixels(320, 240, 330, 240));
  EXPECT_EQ(EllipsePixels(320, 240, 90, 270, 10, 0), RectPixels(310, 240, 320, 240));
  EXPECT_EQ(EllipsePixels(320, 240, 200, 340, 10, 0), PixelSet{});
  EXPECT_EQ(EllipsePixels(320, 240, 0, 360, 0, 5), RectPixels(320, 235, 320, 245));
  EXPECT_EQ(EllipsePixels(320, 240, 0, 360, 0, 0), (PixelSet{{320, 240}}));
  auto g = NewGraphics();
  g->SetColor(15);
  g->Circle(5, 6, 0);
  g->Arc(7, 8, 25, 345, 0);
  EXPECT_EQ(Lit(*g), (PixelSet{{5, 6}, {7, 8}}));
}

TEST(Ellipse, ClippedAtTheViewportLikeEverythingElse) {
  const PixelSet whole = EllipsePixels(320, 240, 0, 360, 60, 40);
  auto g = NewGraphics();
  g->SetViewPort(300, 220, 639, 479, true);
  g->SetColor(15);
  g->Ellipse(20, 20, 0, 360, 60, 40);
  PixelSet expected;
  for (const auto& [x, y] : whole)
    if (x >= 300 && y >= 220) expected.insert({x, y});
  EXPECT_EQ(Lit(*g), expected);
  g->Circle(-30000, 100, 50);
  g->Circle(100, 30000, 20000);
  EXPECT_EQ(Lit(*g), expected);
}

// A small window onto a figure shows what the whole figure has there,
// wherever the window cuts into the outline: small figures, and figures so
// large that each quarter is walked only where it can be seen.
TEST(Ellipse, AnyWindowShowsThePixelsOfTheWholeFigure) {
  std::mt19937 rng(7);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 600; ++i) {
    const bool large = i % 2 == 1;
    int rx = large ? (i % 4 == 1 ? r(1, 6) : r(1000, 40000)) : (i % 4 == 0 ? r(1, 12) : r(1, 235));
    int ry = large ? (i % 4 == 1 ? r(2100, 40000) : (i % 3 == 0 ? rx : r(1, 40000)))
                   : (i % 3 == 0 ? rx : (i % 4 == 2 ? r(1, 12) : r(1, 235)));
    int cx = 320, cy = 240;
    if (large) {
      // The outline passes through the middle of the screen.
      const double angle = r(0, 3599) * std::numbers::pi / 1800;
      cx = 320 - static_cast<int>(rx * std::cos(angle));
      cy = 240 + static_cast<int>(ry * std::sin(angle));
      if (i % 8 >= 4) {
        // Where the curve is as steep as a diagonal and the walk turns from
        // columns to rows, in one of the four quarters.
        const double norm = std::sqrt(static_cast<double>(rx) * rx + static_cast<double>(ry) * ry);
        cx = 320 - (i % 16 < 8 ? 1 : -1) * static_cast<int>(static_cast<double>(rx) * rx / norm);
        cy = 240 + (i % 32 < 16 ? 1 : -1) * static_cast<int>(static_cast<double>(ry) * ry / norm);
      }
    }
    const int from = r(-360, 360), to = i % 4 < 2 ? from + 360 : r(-360, 720);
    const PixelSet whole = EllipsePixels(cx, cy, from, to, rx, ry);
    const int x1 = large ? r(250, 390) : r(320 - rx - 4, 320 + rx),
              y1 = large ? r(170, 310) : r(240 - ry - 4, 240 + ry);
    const int x2 = x1 + r(0, 40), y2 = y1 + r(0, 40);
    auto g = NewGraphics();
    g->SetViewPort(x1, y1, x2, y2, true);
    g->SetColor(15);
    g->Ellipse(cx - x1, cy - y1, from, to, rx, ry);
    PixelSet expected;
    for (const auto& [x, y] : whole)
      if (x >= x1 && x <= x2 && y >= y1 && y <= y2) expected.insert({x, y});
    ASSERT_EQ(Lit(*g), expected) << rx << " x " << ry << " at " << cx << "," << cy << " from " << from
                                 << " to " << to << " in " << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

// A figure far larger than the screen costs what is seen of it, and what is
// seen is the curve's own pixels: over 640 columns a circle of radius 2e9
// rises less than a ten-thousandth of a pixel.
TEST(Ellipse, HugeFiguresDrawExactlyTheirVisiblePixels) {
  constexpr int kHuge = 2000000000;
  PixelSet row100, column100, rows190and290;
  for (int x = 0; x < 640; ++x)
    row100.insert({x, 100}), rows190and290.insert({x, 190}), rows190and290.insert({x, 290});
  for (int y = 0; y < 480; ++y) column100.insert({100, y});
  struct Case {
    const char* what;
    void (*draw)(Graphics&);
    PixelSet expected;
  };
  const std::vector<Case> cases = {
      {"circle around the corner", [](Graphics& g) { g.Circle(0, 0, kHuge); }, {}},
      {"circle around the screen", [](Graphics& g) { g.Circle(320, 240, kHuge); }, {}},
      {"top of a circle below", [](Graphics& g) { g.Circle(320, kHuge + 100, kHuge); }, row100},
      {"right side of a circle to the left", [](Graphics& g) { g.Circle(100 - kHuge, 240, kHuge); },
       column100},
      {"a wide flat ellipse", [](Graphics& g) { g.Ellipse(320, 240, 0, 360, kHuge, 50); }, rows190and290},
      {"the arc at the top", [](Graphics& g) { g.Arc(320, kHuge + 100, 80, 100, kHuge); }, row100},
      {"an arc that misses the screen", [](Graphics& g) { g.Arc(320, kHuge + 100, 0, 45, kHuge); }, {}},
      {"a flat line through it all", [](Graphics& g) { g.Ellipse(320, 100, 0, 360, kHuge, 0); }, row100},
      {"an upright line through it all", [](Graphics& g) { g.Ellipse(100, 240, 0, 360, 0, kHuge); },
       column100},
  };
  for (const Case& c : cases) {
    auto g = NewGraphics();
    g->SetColor(15);
    c.draw(*g);
    EXPECT_EQ(Lit(*g), c.expected) << c.what;
    // Half the screen for a viewport: the same pixels, clipped.
    auto half = NewGraphics();
    half->SetViewPort(0, 0, 639, 239, true);
    half->SetColor(15);
    c.draw(*half);
    PixelSet top;
    for (const auto& p : c.expected)
      if (p.second < 240) top.insert(p);
    EXPECT_EQ(Lit(*half), top) << c.what << " in the top half";
  }
}

// Drawing a figure again in colour 0 takes away exactly what it drew.
TEST(Ellipse, RedrawingInColourZeroErases) {
  auto g = NewGraphics();
  auto both = [&](auto draw) {
    g->SetColor(15);
    draw();
    EXPECT_FALSE(Lit(*g).empty());
    g->SetColor(0);
    draw();
    EXPECT_TRUE(Lit(*g).empty());
  };
  both([&] { g->Circle(303, 317, 4); });
  both([&] { g->Arc(303, 317, 25, 345, 2); });
  both([&] { g->Arc(303, 317, 25, 340, 2); });
  both([&] { g->Ellipse(310, 435, 0, 360, 3, 3); });
  for (int h = 1; h <= 30; ++h)
    both([&] { g->Ellipse(310, 400, 200, 340, static_cast<int>(std::lround(1.1 * h)), h); });
  for (int r = 0; r <= 60; ++r) both([&] { g->Ellipse(200, 200, 0, 360, r, r / 2); });
  for (int v = 0; v <= 10; ++v) both([&] { g->Ellipse(335, 210, 0, 360, 10, v); });
  both([&] { g->Ellipse(0, 0, 0, 360, 50, 20); });  // partly off the screen

  // The wink: each step erases the last eye and draws a flatter one.
  g->SetColor(15);
  g->Ellipse(335, 210, 0, 360, 10, 10);
  int p = 10;
  for (int v = 10; v >= 0; --v) {
    g->SetColor(0);
    g->Ellipse(335, 210, 0, 360, 10, p);
    EXPECT_TRUE(Lit(*g).empty());
    g->SetColor(15);
    g->Ellipse(335, 210, 0, 360, 10, v);
    p = v;
  }
  EXPECT_EQ(Lit(*g), RectPixels(325, 210, 345, 210));
}

TEST(Ellipse, SmileIsTheLowerArc) {
  for (int h = 1; h <= 20; ++h) {
    const int rx = static_cast<int>(std::lround(1.1 * h));
    const PixelSet smile = EllipsePixels(310, 300, 200, 340, rx, h);
    ASSERT_FALSE(smile.empty()) << h;
    for (const auto& [x, y] : smile) ASSERT_GT(y, 300) << h;
    ASSERT_TRUE(smile.count({310, 300 + h}));
  }
}

// --- Text ------------------------------------------------------------------

TEST(Text, GlyphsLandInTheirCellsInTheCurrentColour) {
  auto g = NewGraphics();
  g->SetViewPort(5, 5, 639, 479, true);
  g->SetColor(13);
  g->OutTextXY(16, 32, "Ag\x01~");
  PixelSet expected;
  const char* s = "Ag\x01~";
  for (int i = 0; i < 4; ++i) {
    const auto rows = Font8x8Glyph(static_cast<unsigned char>(s[i]));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (rows[r] & (0x80 >> c)) expected.insert({5 + 16 + 8 * i + c, 5 + 32 + r});
  }
  EXPECT_EQ(Lit(*g), expected);
  for (const auto& [x, y] : expected) EXPECT_EQ(g->EntryAt(x, y), 13);
  // The character outside the font drew nothing but kept its place.
  for (const auto& [x, y] : expected) EXPECT_FALSE(x >= 37 && x < 45);
  EXPECT_EQ(g->TextWidth("Ag\x01~"), 32);
  EXPECT_EQ(g->TextWidth(""), 0);
  EXPECT_EQ(g->TextWidth(std::string(80, ' ')), 640);
}

TEST(Text, BlanksDrawNothingSoPaddedStringsOverlay) {
  auto g = NewGraphics();
  g->SetFillStyle(1, 4);
  g->Bar(0, 0, 639, 479);
  g->SetColor(15);
  g->OutTextXY(0, 0, std::string(80, ' '));
  EXPECT_EQ(Lit(*g).size(), 640u * 480u);
  EXPECT_EQ(g->EntryAt(0, 0), 4);

  // One line built from two blank-padded strings in two colours...
  const std::string_view line = "Key is F1 up";
  const int colour[] = {1, 1, 1, 0, 2, 2, 0, 1, 1, 0, 2, 2};
  std::string first(line.size(), ' '), second(line.size(), ' ');
  for (size_t i = 0; i < line.size(); ++i) (colour[i] == 1 ? first : second)[i] = line[i];
  auto overlaid = NewGraphics();
  overlaid->SetColor(1);
  overlaid->OutTextXY(100, 100, first);
  overlaid->SetColor(2);
  overlaid->OutTextXY(100, 100, second);
  // ...is the line drawn character by character.
  auto apart = NewGraphics();
  for (size_t i = 0; i < line.size(); ++i) {
    apart->SetColor(colour[i]);
    apart->OutTextXY(100 + 8 * static_cast<int>(i), 100, line.substr(i, 1));
  }
  EXPECT_EQ(Lit(*overlaid).size(), Lit(*apart).size());
  for (int y = 95; y < 115; ++y)
    for (int x = 95; x < 200; ++x) ASSERT_EQ(overlaid->EntryAt(x, y), apart->EntryAt(x, y)) << x << "," << y;
}

TEST(Text, ClippedPixelByPixel) {
  auto whole = NewGraphics();
  whole->SetColor(15);
  whole->OutTextXY(100, 100, "WMB@");
  auto g = NewGraphics();
  g->SetViewPort(103, 102, 121, 105, true);
  g->SetColor(15);
  g->OutTextXY(-3, -2, "WMB@");
  PixelSet expected;
  for (const auto& [x, y] : Lit(*whole))
    if (x >= 103 && x <= 121 && y >= 102 && y <= 105) expected.insert({x, y});
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Lit(*g), expected);
  g->OutTextXY(INT_MIN, 0, std::string(1000, 'W'));
  g->OutTextXY(INT_MAX - 20, 0, "WWWWWWWWWW");
  EXPECT_EQ(Lit(*g), expected);
}

// --- Colour registers ------------------------------------------------------

TEST(Registers, StartAtTheStandardColours) {
  const Graphics g;
  EXPECT_EQ(g.Register(0), (Rgb6{0, 0, 0}));
  EXPECT_EQ(g.Register(1), (Rgb6{0, 0, 42}));
  EXPECT_EQ(g.Register(4), (Rgb6{42, 0, 0}));
  EXPECT_EQ(g.Register(20), (Rgb6{42, 21, 0}));
  EXPECT_EQ(g.Register(7), (Rgb6{42, 42, 42}));
  EXPECT_EQ(g.Register(56), (Rgb6{21, 21, 21}));
  EXPECT_EQ(g.Register(60), (Rgb6{63, 21, 21}));
  EXPECT_EQ(g.Register(62), (Rgb6{63, 63, 21}));
  EXPECT_EQ(g.Register(63), (Rgb6{63, 63, 63}));
  // The sixteen entries show the familiar sixteen colours.
  const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int e = 0; e < 16; ++e) EXPECT_EQ(g.EntryRgb(e), expected[e]) << e;
}

TEST(Registers, SixBitsWidenToTheFullEightBitRange) {
  for (const auto& [six, eight] :
       std::vector<Pixel>{{0, 0}, {63, 255}, {21, 85}, {42, 170}, {1, 4}, {32, 130}})
    EXPECT_EQ(Expand6(static_cast<std::uint8_t>(six)), eight) << six;
}

TEST(Registers, EntriesShowTheirFixedRegistersWhenAFrameIsMade) {
  auto g = NewGraphics();
  std::vector<std::uint32_t> frame(640 * 480);
  g->PutPixel(0, 0, 12);
  g->PutPixel(1, 0, 60);
  g->PutPixel(2, 0, 6);
  g->PutPixel(3, 0, 4);
  const std::uint64_t before = g->Generation();
  g->SetRGBPalette(60, 1, 2, 3);
  EXPECT_NE(g->Generation(), before);
  g->SetRGBPalette(20, 63, 0, 42);
  g->SetRGBPalette(6, 10, 10, 10);  // no entry shows register 6
  g->ToRgb(frame.data());
  EXPECT_EQ(frame[0], 0x04080Cu);
  EXPECT_EQ(frame[1], 0x04080Cu);
  EXPECT_EQ(frame[2], 0xFF00AAu);
  EXPECT_EQ(frame[3], 0xAA0000u);
  EXPECT_EQ(frame[4], 0u);
  EXPECT_EQ(g->EntryAt(0, 0), 12);  // the framebuffer itself is untouched
  EXPECT_EQ(g->Register(60), (Rgb6{1, 2, 3}));
}

// --- What drawing changed --------------------------------------------------

// The box of the pixels whose entry differs between two framebuffers.
Graphics::Changes DiffBox(const std::vector<std::uint8_t>& before, const Graphics& g) {
  Graphics::Changes box;
  for (int i = 0; i < Graphics::kWidth * Graphics::kHeight; ++i) {
    if (before[i] == g.Pixels()[i]) continue;
    const int x = i % Graphics::kWidth, y = i / Graphics::kWidth;
    if (box.x1 > box.x2) {
      box = {x, y, x, y};
    } else {
      box.x1 = std::min(box.x1, x), box.x2 = std::max(box.x2, x);
      box.y1 = std::min(box.y1, y), box.y2 = std::max(box.y2, y);
    }
  }
  return box;
}

TEST(Changes, GenerationAndRectangleFollowOnlyRealChanges) {
  auto g = NewGraphics();
  g->TakeChanges();
  std::mt19937 rng(11);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Few colours and many repeats, so that many calls redraw what is there.
  for (int step = 0; step < 3000; ++step) {
    if (step % 100 == 0) g->SetViewPort(r(-50, 300), r(-50, 200), r(200, 700), r(150, 520), r(0, 3) != 0);
    const std::vector<std::uint8_t> before(g->Pixels(), g->Pixels() + Graphics::kWidth * Graphics::kHeight);
    const std::uint64_t generation = g->Generation();
    const int c = r(0, 2);
    g->SetColor(c);
    g->SetFillStyle(1, c);
    switch (r(0, 8)) {
      case 0:
        g->PutPixel(r(-10, 650), r(-10, 490), c);
        break;
      case 1:
        g->Bar(r(-20, 660), r(-20, 500), r(-20, 660), r(-20, 500));
        break;
      case 2:
        g->Line(r(-100, 740), r(-100, 580), r(-100, 740), r(-100, 580));
        break;
      case 3:
        g->Rectangle(r(-20, 660), r(-20, 500), r(-20, 660), r(-20, 500));
        break;
      case 4:
        g->Circle(r(-50, 690), r(-50, 530), r(0, 200));
        break;
      case 5:
        g->Ellipse(r(0, 640), r(0, 480), r(0, 360), r(0, 720), r(0, 90), r(0, 90));
        break;
      case 6:
        g->OutTextXY(r(-20, 640), r(-10, 480), "Wm #");
        break;
      case 7:
        g->ClearViewPort();
        break;
      case 8:
        if (r(0, 20) == 0) g->ClearDevice();
        break;
    }
    const Graphics::Changes expected = DiffBox(before, *g);
    ASSERT_EQ(g->TakeChanges(), expected) << "step " << step;
    ASSERT_EQ(g->Generation() != generation, expected.x1 <= expected.x2) << "step " << step;
  }
}

TEST(Changes, AccumulateUntilTakenAndLeaveRegistersToTheEntryColours) {
  auto g = NewGraphics();
  g->TakeChanges();
  g->PutPixel(10, 20, 3);
  g->SetFillStyle(1, 4);
  g->Bar(100, 5, 101, 6);
  EXPECT_EQ(g->PendingChanges(), (Graphics::Changes{10, 5, 101, 20}));
  EXPECT_EQ(g->TakeChanges(), (Graphics::Changes{10, 5, 101, 20}));
  EXPECT_TRUE(g->TakeChanges().Empty());

  const std::uint64_t before = g->Generation();
  g->SetRGBPalette(3, 0, 42, 42);  // the value it has
  g->Bar(100, 5, 101, 6);          // the colour it has
  g->PutPixel(10, 20, 3);
  EXPECT_EQ(g->Generation(), before);
  EXPECT_TRUE(g->TakeChanges().Empty());
  const auto colours = g->EntryColours();
  g->SetRGBPalette(3, 1, 2, 3);
  EXPECT_NE(g->Generation(), before);
  EXPECT_TRUE(g->TakeChanges().Empty());  // no pixel changed...
  EXPECT_NE(g->EntryColours(), colours);  // ...but how entry 3 looks did
}

// --- Drawing time ----------------------------------------------------------

struct RecordingClock : DrawingClock {
  std::vector<std::int64_t> spent;
  void Spend(std::int64_t us) override { spent.push_back(us); }
  std::int64_t Total() const {
    std::int64_t t = 0;
    for (auto us : spent) t += us;
    return t;
  }
};

TEST(DrawingTime, EachCallCostsItsCallAndTheVisiblePixelsItWrites) {
  struct Case {
    const char* what;
    void (*draw)(Graphics&);
    std::int64_t pixels;
  };
  const Case cases[] = {
      {"10x10 bar", [](Graphics& g) { g.Bar(0, 0, 9, 9); }, 100},
      {"bar half off screen", [](Graphics& g) { g.Bar(630, 0, 649, 9); }, 100},
      {"bar off screen", [](Graphics& g) { g.Bar(700, 0, 800, 9); }, 0},
      {"far diagonal", [](Graphics& g) { g.Line(-30000, -30000, 30000, 30000); }, 480},
      {"rectangle, corners twice", [](Graphics& g) { g.Rectangle(0, 0, 9, 9); }, 40},
      {"pixel", [](Graphics& g) { g.PutPixel(3, 3, 1); }, 1},
      {"text: the glyph's pixels", [](Graphics& g) { g.OutTextXY(0, 0, " "); }, 0},
      {"clear the screen", [](Graphics& g) { g.ClearDevice(); }, 640 * 480},
      {"circle of radius 2e9 around the corner", [](Graphics& g) { g.Circle(0, 0, 2000000000); }, 0},
  };
  for (const Case& c : cases) {
    auto g = NewGraphics();
    const std::int64_t before = g->ModelledNs();
    c.draw(*g);
    EXPECT_EQ(g->ModelledNs() - before,
              c.pixels == 0 ? Graphics::kEmptyCallNs : Graphics::kCallNs + c.pixels * Graphics::kPixelNs)
        << c.what;
  }
  // Setting state is free.
  auto g = NewGraphics();
  g->SetColor(3);
  g->SetFillStyle(1, 2);
  g->SetViewPort(1, 1, 5, 5, true);
  g->SetRGBPalette(4, 1, 1, 1);
  EXPECT_EQ(g->ModelledNs(), 0);
}

TEST(DrawingTime, TheClockGetsWholeMillisecondsAsTheyPassAndTheRestWhenSettled) {
  auto g = NewGraphics();
  RecordingClock clock;
  g->SetDrawingClock(&clock);
  std::int64_t drawn_ns = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t before = g->ModelledNs();
    g->PutPixel(i % 640, i / 640, 1 + i % 3);
    drawn_ns += g->ModelledNs() - before;
    // Never more than a quantum owed.
    ASSERT_LT(drawn_ns - clock.Total() * 1000, Graphics::kQuantumNs) << i;
  }
  for (auto us : clock.spent) EXPECT_GE(us, Graphics::kQuantumNs / 1000);
  g->SettleDrawing();
  // Everything but the part of a microsecond the clock cannot take.
  EXPECT_EQ(clock.Total(), drawn_ns / 1000);
  g->SetDrawingClock(nullptr);
  g->Bar(0, 0, 639, 479);
  g->SettleDrawing();
  EXPECT_EQ(clock.Total(), drawn_ns / 1000);  // instant drawing
}

TEST(Graphics, ResetRestoresTheStartingState) {
  auto g = NewGraphics();
  g->SetViewPort(10, 10, 20, 20, true);
  g->SetColor(3);
  g->SetBkColor(5);
  g->SetRGBPalette(63, 0, 0, 0);
  g->PutPixel(0, 0, 4);
  EXPECT_EQ(g->GetBkColor(), 5);
  g->Reset();
  EXPECT_TRUE(Lit(*g).empty());
  EXPECT_EQ(g->Register(63), (Rgb6{63, 63, 63}));
  EXPECT_EQ(g->GetColor(), 15);
  EXPECT_EQ(g->GetBkColor(), 0);
  EXPECT_EQ(g->ViewPort().x2, 639);
  EXPECT_EQ(g->GetMaxX(), 639);
  EXPECT_EQ(g->GetMaxY(), 479);
}

}  // namespace
}  // namespace pipelink
