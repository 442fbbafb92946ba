#include "screens/transitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "display/layout.h"
#include "display/panel.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::TestGame;

// The play viewport after a layout reset, in screen pixels.
constexpr int kVx1 = 9, kVy1 = 27, kVx2 = 630, kVy2 = 443;
constexpr int kViewW = kVx2 - kVx1 + 1, kViewH = kVy2 - kVy1 + 1;

bool InView(int x, int y) { return x >= kVx1 && x <= kVx2 && y >= kVy1 && y <= kVy2; }

std::vector<std::uint8_t> Snapshot(const Graphics& gfx) {
  return {gfx.Pixels(), gfx.Pixels() + Graphics::kWidth * Graphics::kHeight};
}

// Blocks are 12 pixels on a 10-pixel grid; the pixel 1 right of and 2 below a
// block's grid corner belongs to that block alone. Blocks of columns 1..63
// and rows 1..42 have that pixel inside the viewport.
constexpr int kVisibleColumns = 63, kVisibleRows = 42;

TEST(Dissolve, DrawsEveryBlockOnceInRandomOrderInsideTheViewportOnly) {
  TestGame t(7);
  Game& g = t.g;
  DrawPanel(g, PanelDraw::Whole);
  g.Gfx.SetFillStyle(1, 5);
  g.Gfx.Bar(0, 0, kViewW - 1, kViewH - 1);
  const std::vector<std::uint8_t> before = Snapshot(g.Gfx);

  // blackAt[i][j]: the step after which block (i, j)'s own pixel was black.
  std::vector<std::array<int, kVisibleRows + 1>> blackAt(kVisibleColumns + 1);
  for (auto& col : blackAt) col.fill(-1);
  std::vector<int> newPerStep;
  std::vector<int> order;  // visible blocks as they appear, i * 100 + j
  auto sample = [&](int drawnSoFar) {
    int fresh = 0;
    for (int i = 1; i <= kVisibleColumns; ++i)
      for (int j = 1; j <= kVisibleRows; ++j)
        if (blackAt[i][j] < 0 && g.Gfx.EntryAt(kVx1 + 10 * (i - 1) + 1, kVy1 + 10 * (j - 1) + 2) == 0) {
          blackAt[i][j] = drawnSoFar;
          order.push_back(i * 100 + j);
          ++fresh;
        }
    newPerStep.push_back(fresh);
  };
  const std::int64_t t0 = t.sys.NowMs();
  // The wait before block k ends at t0 + k; a hook then sees k - 1 blocks.
  for (int k = 2; k <= 2925; ++k) t.sys.At(t0 + k, [&, k] { sample(k - 1); });

  DissolvePlayArea(g);
  sample(2925);

  EXPECT_EQ(t.sys.NowMs() - t0, 2925);
  EXPECT_EQ(t.sys.DelayCalls(), 2925);
  ASSERT_EQ(newPerStep.size(), 2925u);
  // One block per step: never two new blocks at once, every visible block
  // once, and the steps that showed nothing drew the blocks outside the view.
  EXPECT_LE(*std::max_element(newPerStep.begin(), newPerStep.end()), 1);
  EXPECT_EQ(order.size(), static_cast<std::size_t>(kVisibleColumns * kVisibleRows));
  EXPECT_EQ(std::count(newPerStep.begin(), newPerStep.end(), 0), 2925 - kVisibleColumns * kVisibleRows);
  EXPECT_FALSE(std::is_sorted(order.begin(), order.end())) << "drawn in list order, not shuffled";

  EXPECT_EQ(test::CountEntry(g.Gfx, 0, kVx1, kVy1, kVx2, kVy2), kViewW * kViewH);
  const std::uint8_t* after = g.Gfx.Pixels();
  int changedOutside = 0;
  for (int y = 0; y < Graphics::kHeight; ++y)
    for (int x = 0; x < Graphics::kWidth; ++x)
      if (!InView(x, y) && after[y * Graphics::kWidth + x] != before[y * Graphics::kWidth + x])
        ++changedOutside;
  EXPECT_EQ(changedOutside, 0);
}

TEST(Dissolve, TwoRunsDrawInDifferentOrders) {
  auto firstBlocks = [](std::uint64_t seed) {
    TestGame t(seed);
    t.g.Gfx.SetFillStyle(1, 5);
    t.g.Gfx.Bar(0, 0, kViewW - 1, kViewH - 1);
    // Stop a third of the way in and look at which blocks are black.
    t.sys.SetUntil(1000);
    try {
      DissolvePlayArea(t.g);
    } catch (const RunEnded&) {
    }
    std::vector<bool> black;
    for (int i = 1; i <= kVisibleColumns; ++i)
      for (int j = 1; j <= kVisibleRows; ++j)
        black.push_back(t.g.Gfx.EntryAt(kVx1 + 10 * (i - 1) + 1, kVy1 + 10 * (j - 1) + 2) == 0);
    return black;
  };
  EXPECT_NE(firstBlocks(1), firstBlocks(2));
}

// Frame n of the growth is on screen from this many ms after the start.
int FrameShownAt(int n) {
  int t = 100;
  for (int m = 2; m <= n; ++m) t += 75 - 2 * m;
  return t;
}

void DrawFrame(Graphics& gfx, const FaceFrame& f) {
  gfx.SetViewPort(kVx1, kVy1, kVx2, kVy2, true);
  gfx.SetColor(15);
  gfx.Circle(f.LeftEyeX, f.EyeY, f.EyeRadius);
  gfx.Circle(f.RightEyeX, f.EyeY, f.EyeRadius);
  gfx.Ellipse(310, f.FaceY, 200, 340, f.SmileWidth, f.SmileHeight);
  gfx.Ellipse(310, f.FaceY, 0, 360, f.FaceRadius, f.FaceRadius);
}

std::vector<std::uint8_t> ViewPixels(const Graphics& gfx) {
  std::vector<std::uint8_t> v;
  for (int y = kVy1; y <= kVy2; ++y)
    for (int x = kVx1; x <= kVx2; ++x) v.push_back(gfx.EntryAt(x, y));
  return v;
}

TEST(SolvedAnimation, FramesFollowTheFaceEyeAndSmileTables) {
  // Eye radius round(0.4 n) and smile height round(1.8 n), n = 2..25.
  constexpr std::array<int, 24> kEyeRadius = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5,  5,
                                              6, 6, 6, 7, 7, 8, 8, 8, 9, 9, 10, 10};
  for (int n = 2; n <= 25; ++n) {
    const FaceFrame f = FaceFrameFor(n);
    EXPECT_EQ(f.EyeRadius, kEyeRadius[n - 2]) << n;
    EXPECT_EQ(f.FaceY, 435 - 8 * n);
    EXPECT_EQ(f.FaceRadius, 3 * n);
  }
  const FaceFrame last = FaceFrameFor(25);
  EXPECT_EQ(last.FaceY, 235);
  EXPECT_EQ(last.FaceRadius, 75);
  EXPECT_EQ(last.LeftEyeX, 285);
  EXPECT_EQ(last.RightEyeX, 335);
  EXPECT_EQ(last.EyeY, 210);
  EXPECT_EQ(last.EyeRadius, 10);
  EXPECT_EQ(last.SmileHeight, 45);
  EXPECT_EQ(last.SmileWidth, 50);
}

TEST(SolvedAnimation, EachFrameShowsOnlyItsOwnShapesAndTheLastOneStays) {
  TestGame t;
  Game& g = t.g;
  g.Clock.TimeLeft = 12.5;
  t.sys.AddPlainKey(0, 'x');
  const std::int64_t t0 = t.sys.NowMs();
  std::vector<std::vector<std::uint8_t>> seen(26);
  for (int n = 2; n <= 25; ++n) t.sys.At(t0 + FrameShownAt(n) + 1, [&, n] { seen[n] = ViewPixels(g.Gfx); });
  std::vector<std::uint8_t> beforeWink;
  t.sys.At(t0 + FrameShownAt(25) + 887, [&] { beforeWink = ViewPixels(g.Gfx); });

  PlaySolvedAnimation(g);

  // Total length: every pause of the sequence.
  int pauses = 100;
  for (int n = 2; n <= 25; ++n) pauses += 75 - 2 * n;
  pauses += 888 + 11 * 25 + 244 + 11 * 25 + 2400;
  EXPECT_EQ(t.sys.NowMs() - t0, pauses);

  for (int n = 2; n <= 25; ++n) {
    Graphics fresh;
    DrawFrame(fresh, FaceFrameFor(n));
    EXPECT_EQ(seen[n], ViewPixels(fresh)) << "frame " << n;
  }
  Graphics lastFrame;
  DrawFrame(lastFrame, FaceFrameFor(25));
  EXPECT_EQ(beforeWink, ViewPixels(lastFrame));
  // After the wink the eye is open again, drawn as a 10 x 10 ellipse.
  EXPECT_EQ(ViewPixels(g.Gfx), ViewPixels(lastFrame));

  EXPECT_DOUBLE_EQ(g.Clock.TimeLeft, 100.0);
  const Graphics::View v = g.Gfx.ViewPort();
  EXPECT_EQ(v.x1, kVx1);
  EXPECT_EQ(v.y1, kVy1);
  EXPECT_EQ(v.x2, kVx2);
  EXPECT_EQ(v.y2, kVy2);
  EXPECT_EQ(t.sys.Queue().Count(), 1) << "the animation reads no key";
}

TEST(SolvedAnimation, FaceFeaturesSitWhereTheFrameSays) {
  // Independent of the drawing helper: the topmost face pixel, the lowest
  // smile pixel and the top of the left eye, read off the screen per frame.
  TestGame t;
  Game& g = t.g;
  const std::int64_t t0 = t.sys.NowMs();
  struct Seen {
    int faceTop = -1, smileBottom = -1, eyeTop = -1;
  };
  std::vector<Seen> seen(26);
  for (int n = 2; n <= 25; ++n) {
    t.sys.At(t0 + FrameShownAt(n) + 1, [&, n] {
      const int faceY = 435 - 8 * n, eyeX = 310 - n, eyeY = faceY - n;
      auto lit = [&](int x, int y) { return g.Gfx.EntryAt(kVx1 + x, kVy1 + y) == 15; };
      for (int y = 0; y < faceY; ++y)
        if (lit(310, y)) {
          seen[n].faceTop = y;
          break;
        }
      for (int y = faceY + 1; y < faceY + 3 * n; ++y)
        if (lit(310, y)) seen[n].smileBottom = y;
      for (int d = 1; d <= n; ++d)
        if (lit(eyeX, eyeY - d)) {
          seen[n].eyeTop = eyeY - d;
          break;
        }
    });
  }
  PlaySolvedAnimation(g);
  for (int n = 2; n <= 25; ++n) {
    const int faceY = 435 - 8 * n;
    const int eyeRadius = static_cast<int>(0.4 * n + 0.5);
    const int smileBottom = faceY + static_cast<int>(1.8 * n + 0.5);
    // The face rises from below the viewport's bottom edge (row 416).
    EXPECT_EQ(seen[n].faceTop, faceY - 3 * n) << n;
    EXPECT_EQ(seen[n].smileBottom, smileBottom < kViewH ? smileBottom : -1) << n;
    EXPECT_EQ(seen[n].eyeTop, faceY - n - eyeRadius) << n;
  }
}

TEST(SolvedAnimation, RedrawsTheWholePanelWithAFullTimeBar) {
  TestGame t;
  Game& g = t.g;
  g.Clock.TimeLeft = 3.0;
  PlaySolvedAnimation(g);
  const std::vector<std::uint8_t> animated = Snapshot(g.Gfx);

  TestGame fresh;
  fresh.g.Clock.TimeLeft = 100.0;
  DrawPanel(fresh.g, PanelDraw::Whole);
  const std::vector<std::uint8_t> panel = Snapshot(fresh.g.Gfx);
  int differ = 0;
  for (int y = 0; y < Graphics::kHeight; ++y)
    for (int x = 0; x < Graphics::kWidth; ++x)
      if (!InView(x, y) && animated[y * Graphics::kWidth + x] != panel[y * Graphics::kWidth + x]) ++differ;
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace pipelink
