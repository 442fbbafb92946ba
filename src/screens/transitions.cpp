#include "screens/transitions.h"

#include <array>
#include <cstdint>

#include "board/board.h"
#include "display/layout.h"
#include "display/panel.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/pauses.h"

namespace pipelink {

namespace {

constexpr int kBlockColumns = 65;
constexpr int kBlockRows = 45;
constexpr int kBlocks = kBlockColumns * kBlockRows;
constexpr int kBlockPauseMs = 1;

constexpr int kFaceX = 310;
constexpr int kGrowthFrames = 25;
// Colour 15 shows the ramp's brightest register, yellow after a solve.
constexpr int kFaceColour = colour::kRamp4;

// Frame n of the growth waits 75 - 2n ms before it is drawn: 71 ms for the
// first, 25 ms for the last, so the face speeds up as it rises.
constexpr int GrowthPauseMs(int n) { return 75 - 2 * n; }
constexpr int kBeforeFaceMs = 100;
constexpr int kBeforeWinkMs = 888;
constexpr int kWinkStepMs = 25;
constexpr int kEyeShutMs = 244;
constexpr int kFaceShownMs = 2400;

void DrawFace(Graphics& gfx, const FaceFrame& f) {
  gfx.Ellipse(kFaceX, f.FaceY, 200, 340, f.SmileWidth, f.SmileHeight);
  gfx.Ellipse(kFaceX, f.FaceY, 0, 360, f.FaceRadius, f.FaceRadius);
}

void DrawEyes(Graphics& gfx, const FaceFrame& f) {
  gfx.Circle(f.LeftEyeX, f.EyeY, f.EyeRadius);
  gfx.Circle(f.RightEyeX, f.EyeY, f.EyeRadius);
}

}  // namespace

void DissolvePlayArea(Game& g) {
  Graphics& gfx = g.Gfx;
  gfx.SetFillStyle(1, colour::kBlack);
  std::array<CellPos, kBlocks> blocks;
  for (int i = 1; i <= kBlockColumns; ++i)
    for (int j = 1; j <= kBlockRows; ++j) blocks[(i - 1) * kBlockRows + j - 1] = {i, j};
  // Shuffled while drawing: each pick comes from the blocks not yet drawn.
  for (int k = 1; k <= kBlocks; ++k) {
    Pause(g, kBlockPauseMs);
    const int m = k + Random(g, kBlocks - k + 1);
    const CellPos b = blocks[m - 1];
    const int x = 10 * (b.X - 1), y = 10 * (b.Y - 1);
    gfx.Bar(x - 1, y, x + 10, y + 11);
    blocks[m - 1] = blocks[k - 1];
    blocks[k - 1] = b;
  }
}

FaceFrame FaceFrameFor(int n) {
  FaceFrame f;
  f.FaceY = 435 - 8 * n;
  f.FaceRadius = 3 * n;
  f.LeftEyeX = kFaceX - n;
  f.RightEyeX = kFaceX + n;
  f.EyeY = f.FaceY - n;
  f.EyeRadius = Round(0.4 * n);
  f.SmileHeight = Round(1.8 * n);
  f.SmileWidth = Round(1.1 * f.SmileHeight);
  return f;
}

void PlaySolvedAnimation(Game& g) {
  Graphics& gfx = g.Gfx;
  ResetLayout(g);
  g.Clock.TimeLeft = kFullTimeLeft;
  UsePlayViewport(g);
  gfx.ClearViewPort();
  DrawPanel(g, PanelDraw::Whole);
  Pause(g, kBeforeFaceMs);

  FaceFrame shown{435, 3, 0, 0, 0, 0, 1, 1};
  bool eyesShown = false;
  gfx.SetColor(kFaceColour);
  DrawFace(gfx, shown);

  for (int n = 2; n <= kGrowthFrames; ++n) {
    Pause(g, GrowthPauseMs(n));
    gfx.SetColor(colour::kBlack);
    if (eyesShown) DrawEyes(gfx, shown);
    const FaceFrame next = FaceFrameFor(n);
    DrawFace(gfx, shown);
    gfx.SetColor(kFaceColour);
    DrawEyes(gfx, next);
    DrawFace(gfx, next);
    shown = next;
    eyesShown = true;
  }
  Pause(g, kBeforeWinkMs);

  // The wink: the right eye squeezes shut to a flat line and opens again.
  const int r = shown.EyeRadius;
  int height = r;
  auto squeeze = [&](int v) {
    Pause(g, kWinkStepMs);
    gfx.SetColor(colour::kBlack);
    gfx.Ellipse(shown.RightEyeX, shown.EyeY, 0, 360, r, height);
    gfx.SetColor(kFaceColour);
    gfx.Ellipse(shown.RightEyeX, shown.EyeY, 0, 360, r, v);
    height = v;
  };
  for (int v = r; v >= 0; --v) squeeze(v);
  Pause(g, kEyeShutMs);
  for (int v = 0; v <= r; ++v) squeeze(v);
  Pause(g, kFaceShownMs);
  UsePlayViewport(g);
}

}  // namespace pipelink
