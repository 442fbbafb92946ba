#include "screens/title.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/input.h"
#include "game/palette.h"
#include "game/pauses.h"

namespace pipelink {

namespace {

constexpr int kTitleWidth = 15;
constexpr int kTitleHeight = 9;

// "POoL" in pipe letters, as it reads once every piece has turned back:
//   '-' Horizontal  '|' Vertical  '7' CornerSW  'J' CornerNW  'L' CornerNE
//   'r' CornerSE    '.' Wall
// The first O's cut corner (column 8, row 3) is the piece that keeps turning.
// Every pipe runs on into the next piece except the two ends of the L.
constexpr std::array<std::string_view, kTitleHeight> kTitlePicture = {
    "...............",  //
    ".r-7.r7.....|..",  //
    ".|.|.|L7.r7.|..",  //
    ".|rJ.|.|.||.|..",  //
    ".LJ..L-J.LJ.L-.",  //
    "...............",  //
    "...............",  //
    "...............",  //
    "...............",  //
};

constexpr int kTurningX = 8;
constexpr int kTurningY = 3;

// Each step of the swell waits 1200 ms divided by the new cell size.
constexpr double kSwellPauseMsTimesCell = 1200.0;
constexpr int kBeforeTurnBackMs = 1444;
constexpr int kBeforeRevealMs = 2;
constexpr int kAfterYellowMs = 100;

struct Credit {
  int Colour, X, Y;
  std::string_view Text;
};
// Strings of one line overlay each other: blanks draw nothing.
constexpr Credit kCredits[] = {
    {colour::kGrey, 252, 277, "an GeckOWorK      "},
    {colour::kGreyDark, 250, 277, "             title"},
    {colour::kGreyDark, 222, 290, "created                  "},
    {colour::kGreyLight, 222, 290, "           KipP          "},
    {colour::kGreyLight, 222, 290, "        by               "},
    {colour::kGrey, 222, 290, "                mossgrove"},
    {colour::kGreyLight, 221, 302, "       V   i   1         "},
    {colour::kGrey, 221, 302, "        e s o   .        "},
    {colour::kGreyDark, 221, 302, "         r   N   0       "},
    {colour::kGreyDark, 312, 314, "1996"},
};

template <typename F>
void ForEachPiece(Board& b, F f) {
  for (int x = 1; x <= kTitleWidth; ++x)
    for (int y = 1; y <= kTitleHeight; ++y)
      if (b.At(x, y).Kind != Wall) f(b.At(x, y));
}

void PaintTitleBoard(Game& g, Reveal reveal) { PaintBoard(g, g.TitleBoard, reveal, EndPipes::Omitted); }

void SlideAndSwell(Game& g) {
  Board& b = g.TitleBoard;
  double zoom = 1.04;
  double rise = 0.75;
  g.View.BoardOriginY = 0;
  do {
    EraseBoardArea(g, b);
    g.View.BoardOriginY = static_cast<std::int16_t>(g.View.BoardOriginY + 20);
    PaintTitleBoard(g, Reveal::AtOnce);
  } while (g.View.BoardOriginY <= 364 - Round(rise));

  do {
    EraseBoardArea(g, b);
    rise *= 1.85;
    zoom *= 1.04;
    const std::int16_t oldSize = g.View.CellSize;
    g.View.CellSize = static_cast<std::int16_t>(Round(g.View.CellSize * zoom));
    if (g.View.CellSize != oldSize) {
      FitBoardView(g, b, CellSizeChoice::Keep);
      g.View.BoardOriginY = static_cast<std::int16_t>(364 - Round(rise));
      PaintTitleBoard(g, Reveal::AtOnce);
      Pause(g, Round(kSwellPauseMsTimesCell / g.View.CellSize));
    }
  } while (g.View.CellSize <= 24);
}

void DrawCreditsPanel(Game& g) {
  // Columns 5..11 of rows 7 and 8, a little inside the cells.
  const int c = g.View.CellSize, x0 = g.View.BoardOriginX, y0 = g.View.BoardOriginY;
  const Rect cells{x0 + 4 * c, y0 + 6 * c, x0 + 11 * c, y0 + 8 * c};
  const Rect panel = cells.Inset(3);
  g.Gfx.SetFillStyle(1, colour::kBlack);
  g.Gfx.Bar(panel.Left, panel.Top, panel.Right, panel.Bottom);
  DrawBevelBox(g, panel, Sides::All, 3, colour::kPlum, colour::kPlumDark);
  DrawBevelBox(g, cells.Inset(6), Sides::All, 4, colour::kPlumDark, colour::kPlum);
}

void DrawCredits(Game& g) {
  UseScreenViewport(g);
  for (const Credit& line : kCredits) {
    g.Gfx.SetColor(line.Colour);
    g.Gfx.OutTextXY(line.X, line.Y, line.Text);
  }
  g.Gfx.Circle(303, 317, 4);
  g.Gfx.Arc(303, 317, 25, 345, 2);
  g.Gfx.PutPixel(305, 318, colour::kGreyDark);
}

// The year and the mark pulse through the three greys by their colour
// numbers: 6, 7, 8, 7, 6, ...
struct Shimmer {
  static constexpr int kDarkest = colour::kGreyDark, kMiddle = colour::kGrey,
                       kLightest = colour::kGreyDark + 2;
  std::int16_t C = kDarkest;
  bool Rising = true;
  void Step() {
    if (Rising) {
      if (++C > kLightest) {
        C = kMiddle;
        Rising = false;
      }
    } else if (--C < kDarkest) {
      C = kMiddle;
      Rising = true;
    }
  }
};

void WaitWithFlicker(Game& g) {
  Graphics& gfx = g.Gfx;
  Cell& corner = g.TitleBoard.At(kTurningX, kTurningY);
  int lastTick = g.Sys.GetTime().hundredths;
  Shimmer shimmer;
  do {
    UseScreenViewport(g);
    // One of the three greys by their colour numbers 6, 7 and 8.
    gfx.SetColor(colour::kGreyDark + Random(g, 3));
    gfx.OutTextXY(252, 277, "   GeckOWorK      ");
    gfx.SetColor(shimmer.C);
    gfx.OutTextXY(312, 314, "1996");
    gfx.Circle(303, 317, 4);
    gfx.Arc(303, 317, 25, 340, 2);
    gfx.PutPixel(305, 318, shimmer.C);
    shimmer.Step();
    UsePlayViewport(g);

    const int now = g.Sys.GetTime().hundredths;
    int e = now - lastTick + 100;
    if (e > 99) e -= 100;
    if (e > 5) {
      corner.Kind = TurnClockwise(corner.Kind);
      DrawCell(g, g.TitleBoard, kTurningX, kTurningY);
      lastTick = now;
    }
    PassWait(g);
  } while (!KeyOrPressWaiting(g));
}

}  // namespace

void PlaceTitlePicture(Board& b) {
  b.Width = kTitleWidth;
  b.Height = kTitleHeight;
  for (int x = 1; x <= kTitleWidth; ++x) {
    for (int y = 1; y <= kTitleHeight; ++y) {
      Cell& c = b.At(x, y);
      c.Kind = KindOfSymbol(kTitlePicture[y - 1][x - 1]);
      c.OnPath = false;
      c.Lit = true;
      c.LinkId = 0;
    }
  }
}

void RunTitle(Game& g) {
  Board& b = g.TitleBoard;
  g.View.HalfShiftX = g.View.HalfShiftY = 0;
  g.View.ScrollX = g.View.ScrollY = 0;
  g.View.HighlightMovable = false;
  g.View.PipeInsetPercent = kTitlePipeInsetPercent;
  g.View.CellSize = 3;
  b.Width = kTitleWidth;
  b.Height = kTitleHeight;
  FitBoardView(g, b, CellSizeChoice::Keep);
  PlaceTitlePicture(b);
  // First seen a quarter turn out of place.
  ForEachPiece(b, [](Cell& c) { c.Kind = TurnClockwise(c.Kind); });

  SlideAndSwell(g);
  Pause(g, kBeforeTurnBackMs);

  ForEachPiece(b, [](Cell& c) { c.Kind = TurnAnticlockwise(c.Kind); });
  Pause(g, kBeforeRevealMs);
  PaintTitleBoard(g, Reveal::Paced);

  SetYellowRamp(g);
  Pause(g, kAfterYellowMs);
  DrawCreditsPanel(g);
  DrawCredits(g);
  WaitWithFlicker(g);
}

}  // namespace pipelink
