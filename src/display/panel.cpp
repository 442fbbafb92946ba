#include "display/panel.h"

#include <algorithm>
#include <array>

#include "display/layout.h"
#include "display/piece_geometry.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/pauses.h"

namespace pipelink {

namespace {

constexpr int kKeyLabel = colour::kGreyLight;
constexpr int kActionName = colour::kGrey;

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
  bool operator==(const TimeBarGeometry&) const = default;
};

TimeBarGeometry TimeBarGeometryAt(const Game& g, double timeLeft) {
  const int width = g.Layout.TimeBarRight - g.Layout.TimeBarLeft;
  const double full = width * (timeLeft / kFullTimeLeft);
  TimeBarGeometry t{};
  t.FillEnd = g.Layout.TimeBarLeft + Round(full);
  if (t.FillEnd < g.Layout.TimeBarLeft + 3) t.FillEnd = g.Layout.TimeBarLeft + 3;
  t.Marker = g.Layout.TimeBarLeft + Round(full - 1);
  t.SpentStart = g.Layout.TimeBarLeft + Round(full) + 1;
  if (t.SpentStart < g.Layout.TimeBarLeft + 1) t.SpentStart = g.Layout.TimeBarLeft + 1;
  return t;
}

TimeBarGeometry TimeBarGeometryOf(const Game& g) { return TimeBarGeometryAt(g, g.Clock.TimeLeft); }

void FillTimeBarBox(Game& g, int colour) {
  g.Gfx.SetFillStyle(1, colour);
  g.Gfx.Bar(g.Layout.TimeBarLeft + 1, g.Layout.TimeBarTop + 1, g.Layout.TimeBarRight - 1,
            g.Layout.TimeBarBottom - 1);
}

Rect PlayArea(const Game& g) {
  return {g.Layout.PlayLeft, g.Layout.PlayTop, g.Layout.PlayRight, g.Layout.PlayBottom};
}
Rect TimeBarBox(const Game& g) {
  return {g.Layout.TimeBarLeft, g.Layout.TimeBarTop, g.Layout.TimeBarRight, g.Layout.TimeBarBottom};
}

void DrawPlayAreaFrame(Game& g) {
  DrawBevelBox(g, PlayArea(g).Inset(1), Sides::All, 3, colour::kBlueDark, colour::kBlueLight);
}

void DrawMessageText(Game& g, std::string_view text, int colour) {
  ClearTimeBarBox(g);
  UseScreenViewport(g);
  g.Gfx.SetColor(colour);
  g.Gfx.OutTextXY(320 - g.Gfx.TextWidth(text) / 2,
                  g.Layout.TimeBarTop + (g.Layout.TimeBarBottom - g.Layout.TimeBarTop) / 2 - 3, text);
}

}  // namespace

void DrawBevelBox(Game& g, Rect box, Sides sides, int depth, int topRightColour, int bottomLeftColour) {
  Graphics& gfx = g.Gfx;
  const int x1 = box.Left, y1 = box.Top, x2 = box.Right, y2 = box.Bottom;
  // Ring k lies k pixels outside the top and left edges but k - 1 outside the
  // right and bottom ones.
  for (int k = depth; k >= 1; --k) {
    gfx.SetColor(topRightColour);
    if (Has(sides, Sides::Top)) gfx.Line(x1 - k, y1 - k, x2 + k - 1, y1 - k);
    if (Has(sides, Sides::Right)) gfx.Line(x2 + k - 1, y1 - k + 1, x2 + k - 1, y2 + k - 1);
    gfx.SetColor(bottomLeftColour);
    if (Has(sides, Sides::Left)) gfx.Line(x1 - k, y1 - k + 1, x1 - k, y2 + k - 1);
    if (Has(sides, Sides::Bottom)) gfx.Line(x1 - k, y2 + k - 1, x2 + k - 1, y2 + k - 1);
  }
}

void DrawTimeBar(Game& g) {
  UseScreenViewport(g);
  Graphics& gfx = g.Gfx;
  const TimeBarGeometry t = TimeBarGeometryOf(g);
  const int h = (g.Layout.TimeBarBottom - g.Layout.TimeBarTop) / 2;
  const double step = h / 4.0;
  // Shaded from the outer rows in to the middle, like a lit pipe.
  for (int i = 1; i <= h; ++i) {
    gfx.SetColor(GradientColour(i, step));
    gfx.Line(g.Layout.TimeBarLeft + 1, g.Layout.TimeBarTop + i, t.FillEnd - 2, g.Layout.TimeBarTop + i);
    gfx.Line(g.Layout.TimeBarLeft + 1, g.Layout.TimeBarBottom - i, t.FillEnd - 2, g.Layout.TimeBarBottom - i);
  }
  DrawBevelBox(g, {g.Layout.TimeBarLeft, g.Layout.TimeBarTop + 1, t.FillEnd, g.Layout.TimeBarBottom - 1},
               Sides::All, 2, colour::kBlueDark, colour::kBlueLight);
  UsePlayViewport(g);
}

void DrawTimeBarEnd(Game& g) {
  const int marker = TimeBarGeometryOf(g).Marker;
  DrawBevelBox(g, {marker, g.Layout.TimeBarTop + 1, marker, g.Layout.TimeBarBottom - 1}, Sides::Right, 2,
               colour::kBlueDark, colour::kBlueLight);
}

void EraseSpentTime(Game& g) {
  UseScreenViewport(g);
  g.Gfx.SetFillStyle(1, colour::kPanel);
  g.Gfx.Bar(TimeBarGeometryOf(g).SpentStart, g.Layout.TimeBarTop - 1, g.Layout.TimeBarRight + 1,
            g.Layout.TimeBarBottom + 1);
  if (g.Clock.TimeLeft > 0) DrawTimeBarEnd(g);
  UsePlayViewport(g);
}

bool SameTimeBar(const Game& g, double timeLeft, double otherTimeLeft) {
  return TimeBarGeometryAt(g, timeLeft) == TimeBarGeometryAt(g, otherTimeLeft);
}

void DrawPanel(Game& g, PanelDraw what) {
  Graphics& gfx = g.Gfx;
  UseScreenViewport(g);
  if (what == PanelDraw::AfterWallsMoved) {
    // One outline per pixel the left wall moved. Kept as the game has it: the
    // same offset on every side, though the top wall moves less.
    gfx.SetColor(colour::kPanel);
    for (int k = g.Clock.PrevPlayLeft; k <= g.Layout.PlayLeft; ++k) {
      const int d = g.Layout.PlayLeft - k;
      gfx.Rectangle(g.Layout.PlayLeft - 3 - d, g.Layout.PlayTop - 3 - d, g.Layout.PlayRight + 2 + d,
                    g.Layout.PlayBottom + 2 + d);
    }
    DrawPlayAreaFrame(g);
    DrawKeyLegend(g);
  } else {
    gfx.SetFillStyle(1, colour::kPanel);
    if (what == PanelDraw::Whole) {
      // The strips reach past the screen's edge; clipping trims them.
      gfx.Bar(0, 0, 640, g.Layout.PlayTop);
      gfx.Bar(0, 0, g.Layout.PlayLeft, 480);
      gfx.Bar(g.Layout.PlayRight, 0, 640, 480);
      gfx.Bar(0, g.Layout.PlayBottom, 640, 480);
      DrawTimeBar(g);
      DrawKeyLegend(g);
      UseScreenViewport(g);
      DrawBevelBox(g, {3, 3, 637, 477}, Sides::All, 3, colour::kBlueLight, colour::kBlueDark);
      DrawBevelBox(g, TimeBarBox(g).Inset(1), Sides::All, 2, colour::kBlueDark, colour::kBlueLight);
    }
    DrawPlayAreaFrame(g);
  }
  UsePlayViewport(g);
}

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// A label line holds "Label:" fields, its name line the names in the same
// order, each in the blanks after its label.
std::vector<LegendEntry> KeyLegendEntries() {
  std::vector<LegendEntry> out;
  for (std::size_t line = 0; line + 1 < kLegend.size(); line += 2) {
    std::string_view labels = kLegend[line].Text, names = kLegend[line + 1].Text;
    for (;;) {
      const std::size_t colon = labels.find(':');
      const std::size_t start = names.find_first_not_of(' ');
      if (colon == std::string_view::npos || start == std::string_view::npos) break;
      names.remove_prefix(start);
      const std::size_t end = std::min(names.find(' '), names.size());
      out.push_back({Trimmed(labels.substr(0, colon)), names.substr(0, end)});
      labels.remove_prefix(colon + 1);
      names.remove_prefix(end);
    }
  }
  return out;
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
  FillTimeBarBox(g, colour::kBlack);
  UsePlayViewport(g);
}

void RestoreTimeBar(Game& g) {
  UseScreenViewport(g);
  FillTimeBarBox(g, colour::kBlack);
  // Kept as the game has it: with the time spent this marker falls left of
  // what EraseSpentTime paints, and part of it stays.
  DrawTimeBarEnd(g);
  EraseSpentTime(g);
  DrawTimeBar(g);
  UsePlayViewport(g);
}

void ResetPlayArea(Game& g) {
  ResetLayout(g);
  UsePlayViewport(g);
  g.Gfx.ClearViewPort();
  DrawPanel(g, PanelDraw::FrameOnly);
}

void ShowMessage(Game& g, std::string_view text, int colour) {
  DrawMessageText(g, text, colour);
  UsePlayViewport(g);
}

void ShowTimedMessage(Game& g, std::string_view text, int colour, int tenths) {
  DrawMessageText(g, text, colour);
  Pause(g, 100 * tenths);
  RestoreTimeBar(g);
}

}  // namespace pipelink
