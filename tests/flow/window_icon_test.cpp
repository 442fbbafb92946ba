#include "flow/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "flow/flow.h"
#include "game/game.h"

namespace pipelink {
namespace {

// The square the package's icons are cut from, as the title shows it 30 s
// in, in its last loop (the moment scripts/make-icons.sh shoots).
std::vector<std::uint32_t> TitleSquareAt30s() {
  HeadlessPlatform sys(1);
  Game g(sys);
  std::vector<std::uint32_t> square;
  sys.At(30000, [&] {
    std::vector<std::uint32_t> screen(Graphics::kWidth * Graphics::kHeight);
    sys.Gfx().ToRgb(screen.data());
    for (int y = kIconSquareTop; y < kIconSquareTop + kIconSquare; ++y)
      for (int x = kIconSquareLeft; x < kIconSquareLeft + kIconSquare; ++x)
        square.push_back(screen[y * Graphics::kWidth + x]);
  });
  sys.SetUntil(30001);
  sys.SetEndWhenScriptUsedUp(false);
  try {
    RunGame(g);
  } catch (const RunEnded&) {
  }
  return square;
}

TEST(WindowIcon, IsTheTitlesLetterAsTheTitleDrawsIt) {
  const std::vector<std::uint32_t> title = TitleSquareAt30s();
  ASSERT_EQ(title.size(), std::size_t{kIconSquare} * kIconSquare);
  const std::vector<std::uint32_t> picture = TitleLetterPicture();
  int differ = 0;
  for (std::size_t i = 0; i < title.size(); ++i) differ += title[i] != picture[i];
  EXPECT_EQ(differ, 0) << "pixels of the letter that the title draws otherwise";
  // Not a blank: the yellow pipe, the black ground and the walls' frame.
  std::vector<std::uint32_t> colours(picture);
  std::sort(colours.begin(), colours.end());
  EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 4);
  EXPECT_EQ(WindowIcon(kIconSquare), picture);
}

TEST(WindowIcon, EachPixelIsTheAverageOfWhatItCovers) {
  const std::vector<std::uint32_t> picture = TitleLetterPicture();
  auto channel = [](std::uint32_t c, int k) { return static_cast<int>((c >> (16 - 8 * k)) & 0xff); };
  // 32: blocks of 5 x 5 whole pixels.
  const std::vector<std::uint32_t> small = WindowIcon(32);
  ASSERT_EQ(small.size(), 32u * 32u);
  for (int iy = 0; iy < 32; ++iy) {
    for (int ix = 0; ix < 32; ++ix) {
      for (int k = 0; k < 3; ++k) {
        int sum = 0;
        for (int y = 0; y < 5; ++y)
          for (int x = 0; x < 5; ++x) sum += channel(picture[(iy * 5 + y) * kIconSquare + ix * 5 + x], k);
        ASSERT_EQ(channel(small[iy * 32 + ix], k), (sum + 12) / 25) << ix << "," << iy << " channel " << k;
      }
    }
  }
  // 64: 2.5 pixels a side, so a pixel takes halves and quarters of its
  // neighbours. Its first one covers rows and columns 0, 1 and half of 2.
  const std::vector<std::uint32_t> icon = WindowIcon(64);
  ASSERT_EQ(icon.size(), 64u * 64u);
  for (int k = 0; k < 3; ++k) {
    double sum = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        sum += channel(picture[y * kIconSquare + x], k) * (y == 2 ? 0.5 : 1) * (x == 2 ? 0.5 : 1);
    EXPECT_NEAR(channel(icon[0], k), sum / 6.25, 0.5) << "channel " << k;
  }
}

}  // namespace
}  // namespace pipelink
