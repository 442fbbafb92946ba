#include "display/painter.h"

#include <array>

#include "display/layout.h"
#include "display/panel.h"
#include "display/piece_geometry.h"
#include "display/renderer.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/pauses.h"

namespace pipelink {

namespace {

// A paced reveal lasts about this long whatever the board's size.
constexpr double kRevealMs = 2444;
// Before each piece of a paced title board.
constexpr int kTitlePieceMs = 244;
constexpr int kFrameRings = 3;
constexpr int kPipeTopRight = colour::kRamp3, kPipeBottomLeft = colour::kRamp1;

}  // namespace

void DrawEndPipes(Game& g, const Board& b) {
  Graphics& gfx = g.Gfx;
  const int n = g.View.ChannelNear, f = g.View.ChannelFar, s = g.View.CellSize;
  const int h = (f - n) / 2;
  const double step = h / 4.0;
  const int walls = WallsDoubled(s) ? 2 : 1;
  const int left = BoardLeft(g), top = BoardTop(g);
  const int maxX = gfx.GetMaxX(), maxY = gfx.GetMaxY();

  if (b.Transposed) {
    const int entryY = top + (b.EntryY - 1) * s - 1;
    const int exitY = top + (b.ExitY - 1) * s - 1;
    const int right = left + b.Width * s;
    for (int i = 1; i <= h; ++i) {
      gfx.SetColor(GradientColour(i, step));
      gfx.Line(-1, entryY + n + i, left - 1, entryY + n + i);
      gfx.Line(right, exitY + n + i, maxX - 1, exitY + n + i);
      gfx.Line(-1, entryY + f - i, left - 1, entryY + f - i);
      gfx.Line(right, exitY + f - i, maxX - 1, exitY + f - i);
    }
    for (int t = 1; t <= walls; ++t) {
      gfx.SetColor(kPipeTopRight);
      gfx.Line(-1, entryY + n - t + 1, left - 5 - t, entryY + n - t + 1);
      gfx.Line(maxX - 1, exitY + n - t + 1, right + 4 + t, exitY + n - t + 1);
      gfx.SetColor(kPipeBottomLeft);
      gfx.Line(-1, entryY + f + t - 1, left - 5 - t, entryY + f + t - 1);
      gfx.Line(maxX - 1, exitY + f + t - 1, right + 4 + t, exitY + f + t - 1);
    }
  } else {
    const int entryX = left + (b.EntryX - 1) * s - 1;
    const int exitX = left + (b.ExitX - 1) * s - 1;
    const int bottom = top + b.Height * s;
    for (int i = 1; i <= h; ++i) {
      gfx.SetColor(GradientColour(i, step));
      gfx.Line(entryX + n + i, -1, entryX + n + i, top);
      gfx.Line(exitX + n + i, bottom, exitX + n + i, maxY - 2);
      gfx.Line(entryX + f - i, -1, entryX + f - i, top);
      gfx.Line(exitX + f - i, bottom, exitX + f - i, maxY - 2);
    }
    for (int t = 1; t <= walls; ++t) {
      gfx.SetColor(kPipeBottomLeft);
      gfx.Line(entryX + n - t + 1, -1, entryX + n - t + 1, top - 5 - t);
      gfx.Line(exitX + n - t + 1, maxY - 1, exitX + n - t + 1, bottom + 4 + t);
      gfx.SetColor(kPipeTopRight);
      gfx.Line(entryX + f + t - 1, -1, entryX + f + t - 1, top - 5 - t);
      gfx.Line(exitX + f + t - 1, maxY - 1, exitX + f + t - 1, bottom + 4 + t);
    }
  }
}

void PaintBoard(Game& g, const Board& b, Reveal reveal, EndPipes endPipes) {
  ErasePipeStrips(g, b);
  const int left = BoardLeft(g), top = BoardTop(g);
  const Rect board{left, top, left + b.Width * g.View.CellSize, top + b.Height * g.View.CellSize};
  DrawBevelBox(g, board, Sides::All, kFrameRings, colour::kPlumDark, colour::kPlum);
  DrawBevelBox(g, board.Inset(-kFrameRings), Sides::All, kFrameRings, colour::kPlum, colour::kPlumDark);
  if (endPipes == EndPipes::Drawn) DrawEndPipes(g, b);

  std::array<CellPos, (Board::kCells - 2) * (Board::kCells - 2)> order;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) order[(x - 1) * b.Height + y - 1] = {x, y};
  const int n = b.Width * b.Height;
  const int cellPause = Round(kRevealMs / (b.Area < 1 ? 1 : b.Area));

  // A forward Fisher-Yates shuffle done while drawing: each cell once, in a random order.
  for (int s = 1; s <= n; ++s) {
    const int k = s + Random(g, n - s + 1);
    const CellPos p = order[k - 1];
    const bool paced = reveal == Reveal::Paced;
    if (paced && endPipes == EndPipes::Drawn) Pause(g, cellPause);
    if (paced && endPipes == EndPipes::Omitted) {
      if (b.At(p.X, p.Y).Kind != Wall) {
        Pause(g, kTitlePieceMs);
        DrawCell(g, b, p.X, p.Y);
      }
    } else {
      DrawCell(g, b, p.X, p.Y);
    }
    order[k - 1] = order[s - 1];
    order[s - 1] = p;
  }
}

void PaintPlayBoard(Game& g, const Board& b, Reveal reveal) { PaintBoard(g, b, reveal, EndPipes::Drawn); }

}  // namespace pipelink
