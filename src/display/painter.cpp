#include "display/painter.h"

#include <array>

#include "display/layout.h"
#include "display/panel.h"
#include "display/piece_geometry.h"
#include "display/renderer.h"
#include "game/game.h"
#include "game/sound.h"

namespace pipelink {

namespace {

// A paced reveal lasts about this long whatever the board's size.
constexpr double kRevealMs = 2444;
// Before each piece of a paced title board.
constexpr int kTitlePieceMs = 244;
constexpr int kFrameRings = 3;
constexpr int kPipeTopRight = 14, kPipeBottomLeft = 12;

struct CellPos {
  std::int16_t x, y;
};

}  // namespace

void DrawEndPipes(Game& g, const Board& b, bool DoubleOutline) {
  Graphics& gfx = g.Gfx;
  const int N = g.View.ChannelNear, F = g.View.ChannelFar, S = g.View.CellSize;
  const int h = (F - N) / 2;
  const double step = h / 4.0;
  const int T = DoubleOutline ? 2 : 1;
  const int left = BoardLeft(g), top = BoardTop(g);
  const int maxX = gfx.GetMaxX(), maxY = gfx.GetMaxY();

  if (b.Transposed) {
    const int eY = top + (b.EntryY - 1) * S - 1;
    const int xY = top + (b.ExitY - 1) * S - 1;
    const int R = left + b.Width * S;
    for (int i = 1; i <= h; ++i) {
      gfx.SetColor(GradientColour(i, step));
      gfx.Line(-1, eY + N + i, left - 1, eY + N + i);
      gfx.Line(R, xY + N + i, maxX - 1, xY + N + i);
      gfx.Line(-1, eY + F - i, left - 1, eY + F - i);
      gfx.Line(R, xY + F - i, maxX - 1, xY + F - i);
    }
    for (int t = 1; t <= T; ++t) {
      gfx.SetColor(kPipeTopRight);
      gfx.Line(-1, eY + N - t + 1, left - 5 - t, eY + N - t + 1);
      gfx.Line(maxX - 1, xY + N - t + 1, R + 4 + t, xY + N - t + 1);
      gfx.SetColor(kPipeBottomLeft);
      gfx.Line(-1, eY + F + t - 1, left - 5 - t, eY + F + t - 1);
      gfx.Line(maxX - 1, xY + F + t - 1, R + 4 + t, xY + F + t - 1);
    }
  } else {
    const int eX = left + (b.EntryX - 1) * S - 1;
    const int xX = left + (b.ExitX - 1) * S - 1;
    const int B = top + b.Height * S;
    for (int i = 1; i <= h; ++i) {
      gfx.SetColor(GradientColour(i, step));
      gfx.Line(eX + N + i, -1, eX + N + i, top);
      gfx.Line(xX + N + i, B, xX + N + i, maxY - 2);
      gfx.Line(eX + F - i, -1, eX + F - i, top);
      gfx.Line(xX + F - i, B, xX + F - i, maxY - 2);
    }
    for (int t = 1; t <= T; ++t) {
      gfx.SetColor(kPipeBottomLeft);
      gfx.Line(eX + N - t + 1, -1, eX + N - t + 1, top - 5 - t);
      gfx.Line(xX + N - t + 1, maxY - 1, xX + N - t + 1, B + 4 + t);
      gfx.SetColor(kPipeTopRight);
      gfx.Line(eX + F + t - 1, -1, eX + F + t - 1, top - 5 - t);
      gfx.Line(xX + F + t - 1, maxY - 1, xX + F + t - 1, B + 4 + t);
    }
  }
}

void PaintBoard(Game& g, const Board& b, bool Paced, bool NoEndPipes, bool DoubleOutline) {
  ErasePipeStrips(g, b);
  const int left = BoardLeft(g), top = BoardTop(g);
  const int right = left + b.Width * g.View.CellSize, bottom = top + b.Height * g.View.CellSize;
  DrawBevelBox(g, true, true, true, true, kFrameRings, left, top, right, bottom, 1, 2);
  DrawBevelBox(g, true, true, true, true, kFrameRings, left - 3, top - 3, right + 3, bottom + 3, 2, 1);
  if (!NoEndPipes) DrawEndPipes(g, b, DoubleOutline);

  std::array<CellPos, (Board::kCells - 2) * (Board::kCells - 2)> order;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y)
      order[(x - 1) * b.Height + y - 1] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  const int n = b.Width * b.Height;
  const int cellPause = Round(kRevealMs / (b.Area < 1 ? 1 : b.Area));

  // A forward Fisher-Yates shuffle done while drawing: each cell once, in a random order.
  for (int s = 1; s <= n; ++s) {
    const int k = s + Random(g, n - s + 1);
    const CellPos p = order[k - 1];
    if (Paced && !NoEndPipes) Pause(g, cellPause);
    if (Paced && NoEndPipes) {
      if (b.At(p.x, p.y).Kind != Wall) {
        Pause(g, kTitlePieceMs);
        DrawCell(g, b, p.x, p.y);
      }
    } else {
      DrawCell(g, b, p.x, p.y);
    }
    order[k - 1] = order[s - 1];
    order[s - 1] = p;
  }
}

void PaintPlayBoard(Game& g, const Board& b, bool Paced) {
  PaintBoard(g, b, Paced, false, g.View.CellSize >= kDoubleWallsFrom);
}

}  // namespace pipelink
