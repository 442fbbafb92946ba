#include "display/panel.h"

#include <array>

#include "display/layout.h"
#include "game/game.h"
#include "game/sound.h"

namespace pipelink {

namespace {

constexpr int kPanel = 58;  // background, spent time, the band the walls leave
constexpr int kDarkShade = 57;
constexpr int kLightShade = 59;
constexpr int kKeyLabel = 56;
constexpr int kActionName = 7;

// Each legend line is two blank-padded strings laid over each other: the
// blanks of one leave room for the other.
struct LegendText {
  int Colour, X, Y;
  const char* Text;
};
constexpr std::array<LegendText, 4> kLegend = {{
    {kKeyLabel, 16, 451, "Arrow keys:         D,F,S:           A:       F4:                 F1: "},
    {kActionName, 16, 451, "            CursoR         FliPLinK     HinT      XtrASpeciaLKeY      CopouT"},
    {kKeyLabel, 16, 466, "+,-:           Num Lock:             Spacebar/5:                W: "},
    {kActionName, 16, 466, "     ZooMGriD            ScroLLModE              center@cursor     WholEVieW"},
}};

struct TimeBarGeometry {
  int FillEnd, Marker, SpentStart;
};

TimeBarGeometry TimeBarGeometryOf(const Game& g) {
  const int W = g.Layout.TimeBarRight - g.Layout.TimeBarLeft;
  const double full = W * (g.Clock.TimeLeft / 100);
  TimeBarGeometry t{};
  t.FillEnd = g.Layout.TimeBarLeft + Round(full);
  if (t.FillEnd < g.Layout.TimeBarLeft + 3) t.FillEnd = g.Layout.TimeBarLeft + 3;
  t.Marker = g.Layout.TimeBarLeft + Round(full - 1);
  t.SpentStart = g.Layout.TimeBarLeft + Round(full) + 1;
  if (t.SpentStart < g.Layout.TimeBarLeft + 1) t.SpentStart = g.Layout.TimeBarLeft + 1;
  return t;
}

void FillTimeBarBox(Game& g, int colour) {
  g.Gfx.SetFillStyle(1, colour);
  g.Gfx.Bar(g.Layout.TimeBarLeft + 1, g.Layout.TimeBarTop + 1, g.Layout.TimeBarRight - 1,
            g.Layout.TimeBarBottom - 1);
}

void DrawPlayAreaFrame(Game& g) {
  DrawBevelBox(g, true, true, true, true, 3, g.Layout.PlayLeft + 1, g.Layout.PlayTop + 1,
               g.Layout.PlayRight - 1, g.Layout.PlayBottom - 1, kDarkShade, kLightShade);
}

void DrawMessageText(Game& g, std::string_view Text, int Colour) {
  ClearTimeBarBox(g);
  UseScreenViewport(g);
  g.Gfx.SetColor(Colour);
  g.Gfx.OutTextXY(320 - g.Gfx.TextWidth(Text) / 2,
                  g.Layout.TimeBarTop + (g.Layout.TimeBarBottom - g.Layout.TimeBarTop) / 2 - 3, Text);
}

}  // namespace

void DrawBevelBox(Game& g, bool Top, bool Bottom, bool Right, bool Left, int Depth, int X1, int Y1, int X2,
                  int Y2, int ColourA, int ColourB) {
  Graphics& gfx = g.Gfx;
  // Ring k lies k pixels outside the top and left edges but k - 1 outside the
  // right and bottom ones.
  for (int k = Depth; k >= 1; --k) {
    gfx.SetColor(ColourA);
    if (Top) gfx.Line(X1 - k, Y1 - k, X2 + k - 1, Y1 - k);
    if (Right) gfx.Line(X2 + k - 1, Y1 - k + 1, X2 + k - 1, Y2 + k - 1);
    gfx.SetColor(ColourB);
    if (Left) gfx.Line(X1 - k, Y1 - k + 1, X1 - k, Y2 + k - 1);
    if (Bottom) gfx.Line(X1 - k, Y2 + k - 1, X2 + k - 1, Y2 + k - 1);
  }
}

void DrawTimeBar(Game& g) {
  UseScreenViewport(g);
  Graphics& gfx = g.Gfx;
  const TimeBarGeometry t = TimeBarGeometryOf(g);
  const int H = (g.Layout.TimeBarBottom - g.Layout.TimeBarTop) / 2;
  const double Q = H / 4.0;
  // Shaded from the outer rows in to the middle, like a lit pipe.
  for (int i = 1; i <= H; ++i) {
    int shade = Round(i / Q);
    if (shade == 0) shade = 1;
    gfx.SetColor(11 + shade);
    gfx.Line(g.Layout.TimeBarLeft + 1, g.Layout.TimeBarTop + i, t.FillEnd - 2, g.Layout.TimeBarTop + i);
    gfx.Line(g.Layout.TimeBarLeft + 1, g.Layout.TimeBarBottom - i, t.FillEnd - 2, g.Layout.TimeBarBottom - i);
  }
  DrawBevelBox(g, true, true, true, true, 2, g.Layout.TimeBarLeft, g.Layout.TimeBarTop + 1, t.FillEnd,
               g.Layout.TimeBarBottom - 1, kDarkShade, kLightShade);
  UsePlayViewport(g);
}

void DrawTimeBarEnd(Game& g) {
  const int M = TimeBarGeometryOf(g).Marker;
  DrawBevelBox(g, false, false, true, false, 2, M, g.Layout.TimeBarTop + 1, M, g.Layout.TimeBarBottom - 1,
               kDarkShade, kLightShade);
}

void EraseSpentTime(Game& g) {
  UseScreenViewport(g);
  g.Gfx.SetFillStyle(1, kPanel);
  g.Gfx.Bar(TimeBarGeometryOf(g).SpentStart, g.Layout.TimeBarTop - 1, g.Layout.TimeBarRight + 1,
            g.Layout.TimeBarBottom + 1);
  if (g.Clock.TimeLeft > 0) DrawTimeBarEnd(g);
  UsePlayViewport(g);
}

void DrawPanel(Game& g, bool WallsMoved, bool FrameOnly) {
  Graphics& gfx = g.Gfx;
  UseScreenViewport(g);
  if (WallsMoved) {
    // One outline per pixel the left wall moved, the same offset on every side.
    gfx.SetColor(kPanel);
    for (int k = g.Clock.PrevPlayLeft; k <= g.Layout.PlayLeft; ++k) {
      const int d = g.Layout.PlayLeft - k;
      gfx.Rectangle(g.Layout.PlayLeft - 3 - d, g.Layout.PlayTop - 3 - d, g.Layout.PlayRight + 2 + d,
                    g.Layout.PlayBottom + 2 + d);
    }
    DrawPlayAreaFrame(g);
    DrawKeyLegend(g);
  } else {
    gfx.SetFillStyle(1, kPanel);
    if (!FrameOnly) {
      // The strips reach past the screen's edge; clipping trims them.
      gfx.Bar(0, 0, 640, g.Layout.PlayTop);
      gfx.Bar(0, 0, g.Layout.PlayLeft, 480);
      gfx.Bar(g.Layout.PlayRight, 0, 640, 480);
      gfx.Bar(0, g.Layout.PlayBottom, 640, 480);
      DrawTimeBar(g);
      DrawKeyLegend(g);
      UseScreenViewport(g);
      DrawBevelBox(g, true, true, true, true, 3, 3, 3, 637, 477, kLightShade, kDarkShade);
      DrawBevelBox(g, true, true, true, true, 2, g.Layout.TimeBarLeft + 1, g.Layout.TimeBarTop + 1,
                   g.Layout.TimeBarRight - 1, g.Layout.TimeBarBottom - 1, kDarkShade, kLightShade);
    }
    DrawPlayAreaFrame(g);
  }
  UsePlayViewport(g);
}

void DrawKeyLegend(Game& g) {
  UseScreenViewport(g);
  for (const LegendText& t : kLegend) {
    g.Gfx.SetColor(t.Colour);
    g.Gfx.OutTextXY(t.X, t.Y, t.Text);
  }
  UsePlayViewport(g);
}

void ClearTimeBarBox(Game& g) {
  UseScreenViewport(g);
  FillTimeBarBox(g, 0);
  UsePlayViewport(g);
}

void RestoreTimeBar(Game& g) {
  UseScreenViewport(g);
  FillTimeBarBox(g, 0);
  // With the time spent this marker falls left of what EraseSpentTime paints,
  // and part of it stays.
  DrawTimeBarEnd(g);
  EraseSpentTime(g);
  DrawTimeBar(g);
  UsePlayViewport(g);
}

void ResetPlayArea(Game& g) {
  ResetLayout(g);
  UsePlayViewport(g);
  g.Gfx.ClearViewPort();
  DrawPanel(g, false, true);
}

void ShowMessage(Game& g, std::string_view Text, int Colour) {
  DrawMessageText(g, Text, Colour);
  UsePlayViewport(g);
}

void ShowTimedMessage(Game& g, std::string_view Text, int Colour, int Tenths) {
  DrawMessageText(g, Text, Colour);
  Pause(g, 100 * Tenths);
  RestoreTimeBar(g);
}

}  // namespace pipelink
