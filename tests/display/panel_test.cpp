#include "display/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/layout.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::TestGame;

constexpr int E(int colour) { return colour & 15; }

using Screen = std::vector<std::uint8_t>;
Screen Snapshot(const Game& g) { return {g.Gfx.Pixels(), g.Gfx.Pixels() + 640 * 480}; }
int At(const Game& g, int x, int y) { return g.Gfx.EntryAt(x, y); }

void ExpectPlayViewport(const Game& g) {
  const Graphics::View v = g.Gfx.ViewPort();
  EXPECT_EQ(v.x1, g.Layout.PlayLeft + 1);
  EXPECT_EQ(v.y1, g.Layout.PlayTop + 1);
  EXPECT_EQ(v.x2, g.Layout.PlayRight - 2);
  EXPECT_EQ(v.y2, g.Layout.PlayBottom - 2);
}

// ---------------------------------------------------------------------------
// The bevel box.

TEST(Panel, BevelBoxRingsLieFurtherOutOnTheTopAndLeft) {
  TestGame t;
  UseScreenViewport(t.g);
  DrawBevelBox(t.g, {100, 100, 200, 150}, Sides::All, 2, 3, 5);
  // Ring k: k pixels outside the top and left edges, k - 1 outside the right
  // and bottom ones.
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(At(t.g, 150, 100 - k), 3) << "top, ring " << k;
    EXPECT_EQ(At(t.g, 200 + k - 1, 120), 3) << "right, ring " << k;
    EXPECT_EQ(At(t.g, 100 - k, 120), 5) << "left, ring " << k;
    EXPECT_EQ(At(t.g, 150, 150 + k - 1), 5) << "bottom, ring " << k;
  }
  EXPECT_EQ(At(t.g, 150, 97), 0);
  EXPECT_EQ(At(t.g, 202, 120), 0);
  EXPECT_EQ(At(t.g, 97, 120), 0);
  EXPECT_EQ(At(t.g, 150, 152), 0);
  EXPECT_EQ(At(t.g, 150, 120), 0) << "the inside is not touched";
  // Corners: the top line takes both top corners, the bottom line both bottom ones.
  EXPECT_EQ(At(t.g, 98, 98), 3);
  EXPECT_EQ(At(t.g, 201, 98), 3);
  EXPECT_EQ(At(t.g, 98, 151), 5);
  EXPECT_EQ(At(t.g, 201, 151), 5);
  // Two rings of 102 + 104 across and 51 + 53 down on each side; the sides
  // share only the bottom corners.
  EXPECT_EQ(test::CountEntry(t.g.Gfx, 3) + test::CountEntry(t.g.Gfx, 5), 2 * (206 + 104) - 4);
}

TEST(Panel, BevelBoxWithDepthZeroDrawsNothingAndOneSideDrawsOnlyThatSide) {
  TestGame t;
  DrawBevelBox(t.g, {100, 100, 200, 150}, Sides::All, 0, 3, 5);
  DrawBevelBox(t.g, {100, 100, 200, 150}, Sides::All, -2, 3, 5);
  EXPECT_EQ(test::CountEntry(t.g.Gfx, 0), 640 * 480);

  struct Case {
    const char* name;
    Sides side;
    int colour, x1, y1, x2, y2;  // the one side, screen coordinates, for depth 3
    bool across;
  };
  const Case cases[] = {
      {"top", Sides::Top, 3, 97, 97, 202, 99, true},
      {"bottom", Sides::Bottom, 5, 97, 150, 202, 152, true},
      {"right", Sides::Right, 3, 200, 98, 202, 152, false},
      {"left", Sides::Left, 5, 97, 98, 99, 152, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame u;
    UseScreenViewport(u.g);
    DrawBevelBox(u.g, {100, 100, 200, 150}, c.side, 3, 3, 5);
    const int inside = test::CountEntry(u.g.Gfx, c.colour, c.x1, c.y1, c.x2, c.y2);
    // Rings 1..3: 102, 104, 106 pixels across; 51, 53, 55 down.
    EXPECT_EQ(inside, c.across ? 312 : 159);
    EXPECT_EQ(test::CountEntry(u.g.Gfx, c.colour), inside) << "nothing else drawn";
  }
}

TEST(Panel, BevelBoxAndTimeBarEndDrawInTheCallersViewport) {
  TestGame t;
  t.g.Gfx.SetViewPort(50, 60, 400, 300, true);
  DrawBevelBox(t.g, {10, 10, 20, 20}, Sides::Top, 1, 3, 5);
  EXPECT_EQ(At(t.g, 65, 69), 3);
  t.g.Clock.TimeLeft = 40;  // M = 8 + round(248.6) = 257
  DrawTimeBarEnd(t.g);
  const Graphics::View v = t.g.Gfx.ViewPort();
  EXPECT_EQ(v.x1, 50);
  EXPECT_EQ(v.y1, 60);
  EXPECT_EQ(At(t.g, 50 + 258, 60 + 8), E(57));
  EXPECT_EQ(At(t.g, 50 + 257, 60 + 12), E(57));
}

// ---------------------------------------------------------------------------
// The time bar.

TEST(Panel, TimeBarRowsShadeFromTheEdgesToTheMiddle) {
  TestGame t;
  DrawTimeBar(t.g);
  // Rows 9..18 of the fill; row 19 is the bevel's inner bottom ring.
  const int rows[] = {12, 12, 13, 14, 14, 15, 14, 14, 13, 12};
  for (int y = 9; y <= 18; ++y)
    for (int x : {9, 300, 630}) EXPECT_EQ(At(t.g, x, y), rows[y - 9]) << x << "," << y;
  for (int x : {9, 300, 630}) EXPECT_EQ(At(t.g, x, 19), E(59));
  ExpectPlayViewport(t.g);
}

TEST(Panel, FullTimeBarEndsAt632) {
  TestGame t;
  t.g.Clock.TimeLeft = 100;
  DrawTimeBar(t.g);
  EXPECT_EQ(At(t.g, 630, 14), 15) << "last fill column, E - 2";
  EXPECT_EQ(At(t.g, 631, 14), 0) << "E - 1 is not filled";
  EXPECT_EQ(At(t.g, 632, 14), E(57)) << "the bevel's inner right ring at E";
  EXPECT_EQ(At(t.g, 633, 14), E(57)) << "and its outer one";
  EXPECT_EQ(At(t.g, 7, 14), E(59));
  EXPECT_EQ(At(t.g, 6, 14), E(59));

  TestGame u;
  u.g.Clock.TimeLeft = 100;
  EraseSpentTime(u.g);
  EXPECT_EQ(At(u.g, 631, 14), E(57)) << "marker at M = 631";
  EXPECT_EQ(At(u.g, 631, 8), 0) << "the inner marker line stops a row short";
  EXPECT_EQ(At(u.g, 632, 8), E(57));
  EXPECT_EQ(At(u.g, 632, 20), E(57));
  EXPECT_EQ(At(u.g, 633, 7), E(58)) << "spent part from 633";
  EXPECT_EQ(At(u.g, 633, 21), E(58));
  EXPECT_EQ(At(u.g, 633, 22), 0);
  EXPECT_EQ(At(u.g, 630, 14), 0);
  EXPECT_EQ(test::CountEntry(u.g.Gfx, E(58)), 1 * 15);
  ExpectPlayViewport(u.g);
}

TEST(Panel, SpentTimeBarLeavesAStub) {
  TestGame t;
  t.g.Clock.TimeLeft = 0;
  DrawTimeBar(t.g);
  // E = TimeBarLeft + 3: one fill column at TimeBarLeft + 1.
  EXPECT_EQ(At(t.g, 9, 14), 15);
  EXPECT_EQ(At(t.g, 10, 14), 0);
  EXPECT_EQ(At(t.g, 11, 14), E(57));
  EXPECT_EQ(At(t.g, 12, 14), E(57));
  EXPECT_EQ(At(t.g, 13, 14), 0);

  TestGame u;
  u.g.Clock.TimeLeft = 0;
  EraseSpentTime(u.g);
  EXPECT_EQ(At(u.g, 9, 14), E(58)) << "spent part from TimeBarLeft + 1";
  EXPECT_EQ(At(u.g, 8, 14), 0) << "no marker";
  EXPECT_EQ(At(u.g, 7, 14), 0);
  EXPECT_EQ(test::CountEntry(u.g.Gfx, E(57)), 0);
  UseScreenViewport(u.g);
  DrawTimeBarEnd(u.g);
  EXPECT_EQ(At(u.g, 8, 8), E(57)) << "TimeBarLeft";
  EXPECT_EQ(At(u.g, 8, 20), E(57));
  EXPECT_EQ(At(u.g, 7, 9), E(57)) << "TimeBarLeft - 1";
  EXPECT_EQ(At(u.g, 7, 8), E(0));
}

TEST(Panel, EraseSpentTimeNeverTouchesTheFill) {
  TestGame t;
  DrawTimeBar(t.g);
  t.g.Clock.TimeLeft = 50;  // 312 of 624
  EraseSpentTime(t.g);
  EXPECT_EQ(At(t.g, 300, 14), 15);
  EXPECT_EQ(At(t.g, 318, 14), 15) << "the fill beyond M stays; the marker does not erase it";
  EXPECT_EQ(At(t.g, 319, 14), E(57)) << "M = 8 + round(311)";
  EXPECT_EQ(At(t.g, 320, 14), E(57));
  EXPECT_EQ(At(t.g, 321, 14), E(58)) << "S = 8 + 312 + 1";
  EXPECT_EQ(At(t.g, 633, 21), E(58));
}

TEST(Panel, RestoreTimeBarKeepsPartOfTheSpentMarker) {
  TestGame t;
  t.g.Clock.TimeLeft = 0;
  DrawPanel(t.g, PanelDraw::Whole);
  ShowMessage(t.g, "TIME", 5);
  RestoreTimeBar(t.g);
  // The marker of a spent bar falls at TimeBarLeft - 1 and TimeBarLeft; the
  // bar's own bevel covers the first, the second stays.
  EXPECT_EQ(At(t.g, 8, 14), E(57));
  EXPECT_EQ(At(t.g, 7, 14), E(59));
  EXPECT_EQ(At(t.g, 9, 14), 15);
  EXPECT_EQ(At(t.g, 100, 14), E(58));
  ExpectPlayViewport(t.g);

  // Without that first marker the box frame shows there.
  TestGame u;
  u.g.Clock.TimeLeft = 0;
  DrawPanel(u.g, PanelDraw::Whole);
  ClearTimeBarBox(u.g);
  EraseSpentTime(u.g);
  DrawTimeBar(u.g);
  EXPECT_EQ(At(u.g, 8, 14), E(59)) << "the box frame";
}

TEST(Panel, RestoringTheBarRemovesEveryTraceOfTheMessage) {
  for (double left : {100.0, 73.25, 12.5, 0.4, 0.0}) {
    SCOPED_TRACE(left);
    TestGame t, u;
    for (TestGame* x : {&t, &u}) {
      x->g.Clock.TimeLeft = left;
      DrawPanel(x->g, PanelDraw::Whole);
    }
    ShowMessage(t.g, "A MESSAGE THAT FILLS THE BOX", 5);
    RestoreTimeBar(t.g);
    RestoreTimeBar(u.g);
    EXPECT_EQ(Snapshot(t.g), Snapshot(u.g));
    EXPECT_EQ(test::CountEntry(t.g.Gfx, 5), 0);
  }
}

// ---------------------------------------------------------------------------
// Messages.

TEST(Panel, MessageIsCentredOnColumn320InTheBlackedBox) {
  TestGame t;
  DrawPanel(t.g, PanelDraw::Whole);
  ShowMessage(t.g, "HELLO", 5);
  ExpectPlayViewport(t.g);
  // The box is black inside, the text in colour 5 at (300, 11).
  TestGame ref;
  UseScreenViewport(ref.g);
  ref.g.Gfx.SetColor(5);
  ref.g.Gfx.OutTextXY(320 - 40 / 2, 11, "HELLO");
  for (int y = 9; y <= 19; ++y)
    for (int x = 9; x <= 631; ++x) ASSERT_EQ(At(t.g, x, y), At(ref.g, x, y)) << x << "," << y;
  EXPECT_GT(test::CountEntry(t.g.Gfx, 5, 300, 11, 339, 18), 0);

  // Wider than the box: drawn in full, clipped only by the screen.
  TestGame w;
  const std::string wide(90, 'W');
  ShowMessage(w.g, wide, 5);
  EXPECT_GT(test::CountEntry(w.g.Gfx, 5, 0, 0, 7, 479), 0);
  EXPECT_GT(test::CountEntry(w.g.Gfx, 5, 633, 0, 639, 479), 0);
}

TEST(Panel, TimedMessageWaitsThenRestoresTheBar) {
  TestGame t, u;
  for (TestGame* x : {&t, &u}) {
    x->g.Clock.TimeLeft = 60;
    DrawPanel(x->g, PanelDraw::Whole);
  }
  const std::int64_t t0 = t.sys.NowMs();
  int midway = -1;
  t.sys.At(t0 + 100, [&] { midway = At(t.g, 100, 14); });
  ShowTimedMessage(t.g, "NOT HERE", 5, 2);
  EXPECT_EQ(t.sys.NowMs() - t0, 200);
  EXPECT_EQ(midway, 0) << "the box stays black while the message shows";
  ShowMessage(u.g, "NOT HERE", 5);
  RestoreTimeBar(u.g);
  EXPECT_EQ(Snapshot(t.g), Snapshot(u.g));
  ExpectPlayViewport(t.g);
}

// ---------------------------------------------------------------------------
// The panel and the legend.

// The legend's words for a page that shows them as text: every key with the
// name written after it, in the legend's order.
TEST(Panel, LegendEntriesPairEachKeyWithItsName) {
  const std::vector<LegendEntry> e = KeyLegendEntries();
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Arrow keys", "CursoR"},
      {"D,F,S", "FliPLinK"},
      {"A", "HinT"},
      {"F4", "XtrASpeciaLKeY"},
      {"F1", "CopouT"},
      {"+,-", "ZooMGriD"},
      {"Num Lock", "ScroLLModE"},
      {"Spacebar/5", "center@cursor"},
      {"W", "WholEVieW"},
  };
  ASSERT_EQ(e.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(e[i].Key, want[i].first) << i;
    EXPECT_EQ(e[i].Name, want[i].second) << i;
  }
}

TEST(Panel, FullPanelDrawsStripsBordersFramesAndLegendButNotThePlayArea) {
  TestGame t;
  UsePlayViewport(t.g);
  t.g.Gfx.SetFillStyle(1, 3);
  t.g.Gfx.Bar(0, 0, 700, 700);
  DrawPanel(t.g, PanelDraw::Whole);
  ExpectPlayViewport(t.g);
  EXPECT_EQ(test::CountEntry(t.g.Gfx, 3, 9, 27, 630, 443), 622 * 417) << "inside untouched";
  // Screen border: lighter on top and right.
  EXPECT_EQ(At(t.g, 320, 0), E(59));
  EXPECT_EQ(At(t.g, 639, 240), E(59));
  EXPECT_EQ(At(t.g, 0, 240), E(57));
  EXPECT_EQ(At(t.g, 320, 479), E(57));
  EXPECT_EQ(At(t.g, 639, 479), E(57));
  EXPECT_EQ(At(t.g, 320, 2), E(59));
  EXPECT_EQ(At(t.g, 320, 3), E(58)) << "panel background";
  EXPECT_EQ(At(t.g, 4, 240), E(58));
  // Play-area frame: x 6..633, y 24..446, darker on top and right.
  EXPECT_EQ(At(t.g, 320, 24), E(57));
  EXPECT_EQ(At(t.g, 320, 26), E(57));
  EXPECT_EQ(At(t.g, 633, 240), E(57));
  EXPECT_EQ(At(t.g, 6, 240), E(59));
  EXPECT_EQ(At(t.g, 320, 446), E(59));
  EXPECT_EQ(At(t.g, 320, 444), E(59));
  EXPECT_EQ(At(t.g, 5, 240), E(58));
  EXPECT_EQ(At(t.g, 320, 447), E(58));
  // Time bar and its box frame.
  EXPECT_EQ(At(t.g, 300, 14), 15);
  EXPECT_EQ(At(t.g, 300, 8), E(57));
  // Legend.
  EXPECT_GT(test::CountEntry(t.g.Gfx, E(56), 16, 451, 639, 458), 0);
  EXPECT_GT(test::CountEntry(t.g.Gfx, E(7), 16, 466, 639, 473), 0);
}

TEST(Panel, FrameOnlyDrawsThePlayAreaFrameAlone) {
  TestGame t;
  DrawPanel(t.g, PanelDraw::FrameOnly);
  ExpectPlayViewport(t.g);
  DrawPanel(t.g, PanelDraw::FrameOnly);
  // Three closed rings around the play area, 624x419, 626x421 and 628x423
  // pixels, and nothing else.
  const int rings = 2 * (624 + 626 + 628) + 2 * (419 + 421 + 423) - 3 * 4;
  EXPECT_EQ(test::CountEntry(t.g.Gfx, E(57)) + test::CountEntry(t.g.Gfx, E(59)), rings);
  EXPECT_EQ(test::CountEntry(t.g.Gfx, 0), 640 * 480 - rings);
}

TEST(Panel, MovedWallsRepaintOnlyTheBandTheyLeft) {
  struct Case {
    int prevLeft, left;
    int outlines;  // rectangles drawn
  };
  const Case cases[] = {{20, 20, 1}, {17, 20, 4}, {21, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("PrevPlayLeft " + std::to_string(c.prevLeft));
    TestGame t;
    Game& g = t.g;
    g.Layout.PlayLeft = static_cast<std::int16_t>(c.left);
    g.Layout.PlayRight = static_cast<std::int16_t>(640 - c.left);
    g.Layout.PlayTop = 38;
    g.Layout.PlayBottom = 433;
    g.Clock.PrevPlayLeft = static_cast<std::int16_t>(c.prevLeft);
    DrawPanel(g, PanelDraw::AfterWallsMoved);
    ExpectPlayViewport(g);
    // The outlines lie just outside the frame, one per pixel moved.
    for (int d = 0; d <= 4; ++d) {
      const int want = d < c.outlines ? E(58) : 0;
      EXPECT_EQ(At(g, 320, g.Layout.PlayTop - 3 - d), want) << "top, d " << d;
      EXPECT_EQ(At(g, g.Layout.PlayLeft - 3 - d, 240), want) << "left, d " << d;
      EXPECT_EQ(At(g, g.Layout.PlayRight + 2 + d, 240), want) << "right, d " << d;
      EXPECT_EQ(At(g, 320, g.Layout.PlayBottom + 2 + d), want) << "bottom, d " << d;
    }
    EXPECT_EQ(At(g, 320, g.Layout.PlayTop - 2), E(57)) << "frame";
    EXPECT_GT(test::CountEntry(g.Gfx, E(56), 16, 451, 639, 458), 0) << "legend";
    EXPECT_EQ(At(g, 320, 14), 0) << "the time bar is left alone";
  }
}

TEST(Panel, LegendLinesAreTheFourOverlaidStrings) {
  TestGame t;
  DrawKeyLegend(t.g);
  ExpectPlayViewport(t.g);
  TestGame ref;
  UseScreenViewport(ref.g);
  ref.g.Gfx.SetColor(56);
  ref.g.Gfx.OutTextXY(16, 451, "Arrow keys:         D,F,S:           A:       F4:                 F1: ");
  ref.g.Gfx.SetColor(7);
  ref.g.Gfx.OutTextXY(16, 451,
                      "            CursoR         FliPLinK     HinT      XtrASpeciaLKeY      CopouT");
  ref.g.Gfx.SetColor(56);
  ref.g.Gfx.OutTextXY(16, 466, "+,-:           Num Lock:             Spacebar/5:                W: ");
  ref.g.Gfx.SetColor(7);
  ref.g.Gfx.OutTextXY(16, 466,
                      "     ZooMGriD            ScroLLModE              center@cursor     WholEVieW");
  EXPECT_EQ(Snapshot(t.g), Snapshot(ref.g));
  // The two colours interleave: labels start the line, names come after.
  EXPECT_GT(test::CountEntry(t.g.Gfx, E(56), 16, 451, 16 + 11 * 8 - 1, 458), 0);
  EXPECT_EQ(test::CountEntry(t.g.Gfx, E(7), 16, 451, 16 + 11 * 8 - 1, 458), 0);
  EXPECT_GT(test::CountEntry(t.g.Gfx, E(7), 16 + 12 * 8, 451, 16 + 18 * 8 - 1, 458), 0);
  EXPECT_EQ(test::CountEntry(t.g.Gfx, E(56), 16 + 12 * 8, 451, 16 + 18 * 8 - 1, 458), 0);
}

TEST(Panel, ResetPlayAreaClearsTheFullPlayAreaAndFramesIt) {
  TestGame t;
  Game& g = t.g;
  g.Gfx.SetFillStyle(1, 3);
  UseScreenViewport(g);
  g.Gfx.Bar(0, 0, 639, 479);
  g.Layout.PlayLeft = 30;
  g.Layout.PlayRight = 610;
  g.Layout.PlayTop = 50;
  g.Layout.PlayBottom = 420;
  ResetPlayArea(g);
  EXPECT_EQ(g.Layout.PlayLeft, 8);
  EXPECT_EQ(g.Layout.PlayBottom, 445);
  ExpectPlayViewport(g);
  EXPECT_EQ(test::CountEntry(g.Gfx, 0, 9, 27, 630, 443), 622 * 417);
  EXPECT_EQ(At(g, 320, 24), E(57));
  EXPECT_EQ(At(g, 6, 240), E(59));
  EXPECT_EQ(At(g, 631, 240), E(57)) << "PlayRight - 1 is the frame's inner ring";
  EXPECT_EQ(At(g, 632, 240), E(57));
  EXPECT_EQ(At(g, 320, 5), 3) << "outside the frame untouched";
}

}  // namespace
}  // namespace pipelink
