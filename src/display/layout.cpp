#include "display/layout.h"

#include <cmath>

#include "game/game.h"

namespace pipelink {

namespace {
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

int Round(double v) { return static_cast<int>(std::round(v)); }

void ResetLayout(Game& g) {
  g.PlayTop = 26;
  g.PlayBottom = 445;
  g.PlayLeft = 8;
  g.PlayRight = I16(640 - g.PlayLeft);
  // The time-bar box takes half the band above the play area, centred in it.
  g.TimeBarTop = I16(Round((g.PlayTop - g.PlayTop * 50 / 100.0) / 2) + 1);
  g.TimeBarBottom = I16(Round(g.TimeBarTop + g.PlayTop * 50 / 100.0) - 1);
  g.TimeBarLeft = g.PlayLeft;
  g.TimeBarRight = g.PlayRight;
}

void UsePlayViewport(Game& g) {
  g.Gfx.SetViewPort(g.PlayLeft + 1, g.PlayTop + 1, g.PlayRight - 2, g.PlayBottom - 2, true);
}

void UseScreenViewport(Game& g) { g.Gfx.SetViewPort(0, 0, g.Gfx.GetMaxX(), g.Gfx.GetMaxY(), true); }

void FitBoardView(Game& g, const Board& b, bool KeepCellSize) {
  const int playHeight = g.PlayBottom - g.PlayTop;
  const int playWidth = g.PlayRight - g.PlayLeft;
  if (!KeepCellSize) {
    // Sized as if the board had one more column and row; when the height is
    // the tighter limit one more pixel comes off.
    const int fitX = playWidth / (b.Width + 1);
    const int fitY = playHeight / (b.Height + 1);
    int size = fitY < fitX ? fitY - 1 : fitX;
    if (size > 34) size = 34;
    if (size < 8) size = 8;
    g.CellSize = I16(size);
  }
  g.BoardOriginY = I16(I16(g.CellSize * g.ScrollY) + (playHeight - I16(b.Height * g.CellSize)) / 2 - 2);
  g.BoardOriginX = I16(I16(g.CellSize * g.ScrollX) + (playWidth - I16(b.Width * g.CellSize)) / 2 - 2);
  UpdateChannelEdges(g);
}

void UpdateChannelEdges(Game& g) {
  const int s = g.CellSize;
  const int m = Round(I16(g.PipeInsetPercent * s) / 100.0);
  g.ChannelNear = I16(m + 1);
  g.ChannelFar = I16(s - m);
  // Keep at least one pixel between the two walls.
  if (s / 2 < g.ChannelNear) g.ChannelNear = I16(s / 2 - 1);
  if (s - (s / 2 - 1) > g.ChannelFar) g.ChannelFar = I16(s - (s / 2 - 1));
}

void ComputeHalfShift(Game& g, const Board& b) {
  g.HalfShiftX = I16(b.Width % 2 == 0 ? g.CellSize / 2 : 0);
  g.HalfShiftY = I16(b.Height % 2 == 0 ? g.CellSize / 2 : 0);
}

int BoardLeft(const Game& g) { return g.BoardOriginX + g.HalfShiftX; }
int BoardTop(const Game& g) { return g.BoardOriginY + g.HalfShiftY; }
int CellLeft(const Game& g, int x) { return BoardLeft(g) + (x - 1) * g.CellSize; }
int CellTop(const Game& g, int y) { return BoardTop(g) + (y - 1) * g.CellSize; }
Anchor CellAnchor(const Game& g, int x, int y) { return {CellLeft(g, x) - 1, CellTop(g, y) - 1}; }

void ErasePipeStrips(Game& g, const Board& b) {
  Graphics& gfx = g.Gfx;
  const int n = g.ChannelNear, f = g.ChannelFar, s = g.CellSize;
  const int left = BoardLeft(g), top = BoardTop(g);
  gfx.SetFillStyle(1, 0);
  if (g.Transposed) {
    gfx.Bar(0, top + (b.EntryY - 1) * s + n - 15, left - 1, top + (b.EntryY - 1) * s + f + 15);
    gfx.Bar(left + b.Width * s, top + (b.ExitY - 1) * s + n - 15, gfx.GetMaxX() - 1,
            top + (b.ExitY - 1) * s + f + 15);
  } else {
    gfx.Bar(left + (b.ExitX - 1) * s + n - 15, top + b.Height * s, left + b.ExitX * s, gfx.GetMaxY() - 2);
    gfx.Bar(left + (b.EntryX - 1) * s, -1, left + b.EntryX * s, top - 1);
  }
}

void EraseBoardArea(Game& g, const Board& b) {
  ErasePipeStrips(g, b);
  const int maxX = g.Gfx.GetMaxX();
  auto c = [maxX](int v) { return v < 0 ? 0 : (v > maxX ? maxX : v); };
  const int left = BoardLeft(g), top = BoardTop(g);
  g.Gfx.SetFillStyle(1, 0);
  g.Gfx.Bar(c(left - 6), c(top - 6), c(left + b.Width * g.CellSize + 6), c(top + b.Height * g.CellSize + 6));
}

}  // namespace pipelink
