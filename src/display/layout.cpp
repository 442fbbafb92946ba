#include "display/layout.h"

#include "game/colours.h"
#include "game/game.h"
#include "platform/numeric.h"

namespace pipelink {

namespace {
// The cell sizes a fitted board may get.
constexpr int kSmallestFittedCell = 8, kLargestFittedCell = 34;
}  // namespace

void ResetLayout(Game& g) {
  g.Layout.PlayTop = kPlayTop;
  g.Layout.PlayBottom = kPlayBottom;
  g.Layout.PlayLeft = kPlayLeft;
  g.Layout.PlayRight = I16(Graphics::kWidth - g.Layout.PlayLeft);
  // The time-bar box takes half the band above the play area, centred in it.
  g.Layout.TimeBarTop = I16(Round((g.Layout.PlayTop - g.Layout.PlayTop * 50 / 100.0) / 2) + 1);
  g.Layout.TimeBarBottom = I16(Round(g.Layout.TimeBarTop + g.Layout.PlayTop * 50 / 100.0) - 1);
  g.Layout.TimeBarLeft = g.Layout.PlayLeft;
  g.Layout.TimeBarRight = g.Layout.PlayRight;
}

Rect PlayViewport(const Game& g) {
  return {g.Layout.PlayLeft + 1, g.Layout.PlayTop + 1, g.Layout.PlayRight - 2, g.Layout.PlayBottom - 2};
}

void UsePlayViewport(Game& g) {
  const Rect r = PlayViewport(g);
  g.Gfx.SetViewPort(r.Left, r.Top, r.Right, r.Bottom, true);
}

void UseScreenViewport(Game& g) { g.Gfx.SetViewPort(0, 0, g.Gfx.GetMaxX(), g.Gfx.GetMaxY(), true); }

void FitBoardView(Game& g, const Board& b, CellSizeChoice size) {
  const int playHeight = g.Layout.PlayBottom - g.Layout.PlayTop;
  const int playWidth = g.Layout.PlayRight - g.Layout.PlayLeft;
  if (size == CellSizeChoice::Fit) {
    // Sized as if the board had one more column and row; when the height is
    // the tighter limit one more pixel comes off.
    const int fitX = playWidth / (b.Width + 1);
    const int fitY = playHeight / (b.Height + 1);
    int fitted = fitY < fitX ? fitY - 1 : fitX;
    if (fitted > kLargestFittedCell) fitted = kLargestFittedCell;
    if (fitted < kSmallestFittedCell) fitted = kSmallestFittedCell;
    g.View.CellSize = I16(fitted);
  }
  g.View.BoardOriginY =
      I16(I16(g.View.CellSize * g.View.ScrollY) + (playHeight - I16(b.Height * g.View.CellSize)) / 2 - 2);
  g.View.BoardOriginX =
      I16(I16(g.View.CellSize * g.View.ScrollX) + (playWidth - I16(b.Width * g.View.CellSize)) / 2 - 2);
  UpdateChannelEdges(g);
}

void UpdateChannelEdges(Game& g) {
  const int s = g.View.CellSize;
  const int m = Round(I16(g.View.PipeInsetPercent * s) / 100.0);
  g.View.ChannelNear = I16(m + 1);
  g.View.ChannelFar = I16(s - m);
  // Keep at least one pixel between the two walls.
  if (s / 2 < g.View.ChannelNear) g.View.ChannelNear = I16(s / 2 - 1);
  if (s - (s / 2 - 1) > g.View.ChannelFar) g.View.ChannelFar = I16(s - (s / 2 - 1));
}

void ComputeHalfShift(Game& g, const Board& b) {
  g.View.HalfShiftX = I16(b.Width % 2 == 0 ? g.View.CellSize / 2 : 0);
  g.View.HalfShiftY = I16(b.Height % 2 == 0 ? g.View.CellSize / 2 : 0);
}

int BoardLeft(const Game& g) { return g.View.BoardOriginX + g.View.HalfShiftX; }
int BoardTop(const Game& g) { return g.View.BoardOriginY + g.View.HalfShiftY; }
int CellLeft(const Game& g, int x) { return BoardLeft(g) + (x - 1) * g.View.CellSize; }
int CellTop(const Game& g, int y) { return BoardTop(g) + (y - 1) * g.View.CellSize; }
Point CellAnchor(const Game& g, int x, int y) { return {CellLeft(g, x) - 1, CellTop(g, y) - 1}; }

std::optional<CellPos> CellAtScreenPixel(const Game& g, const Board& b, int screenX, int screenY) {
  const Rect v = PlayViewport(g);
  if (screenX < v.Left || screenX > v.Right || screenY < v.Top || screenY > v.Bottom) return std::nullopt;
  const int s = g.View.CellSize;
  if (s <= 0) return std::nullopt;
  const int fromLeft = screenX - v.Left - BoardLeft(g), fromTop = screenY - v.Top - BoardTop(g);
  if (fromLeft < 0 || fromTop < 0 || fromLeft >= b.Width * s || fromTop >= b.Height * s) return std::nullopt;
  return CellPos{fromLeft / s + 1, fromTop / s + 1};
}

void ErasePipeStrips(Game& g, const Board& b) {
  Graphics& gfx = g.Gfx;
  const int n = g.View.ChannelNear, f = g.View.ChannelFar, s = g.View.CellSize;
  const int left = BoardLeft(g), top = BoardTop(g);
  gfx.SetFillStyle(1, colour::kBlack);
  if (b.Transposed) {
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
  g.Gfx.SetFillStyle(1, colour::kBlack);
  g.Gfx.Bar(c(left - 6), c(top - 6), c(left + b.Width * g.View.CellSize + 6),
            c(top + b.Height * g.View.CellSize + 6));
}

}  // namespace pipelink
