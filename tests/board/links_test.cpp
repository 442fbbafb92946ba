#include <gtest/gtest.h>

#include <map>

#include "board/generator.h"
#include "display/layout.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

void SetSize(Board& b, int w, int h) {
  b.Width = static_cast<std::int16_t>(w);
  b.Height = static_cast<std::int16_t>(h);
  b.Area = static_cast<std::int16_t>(w * h);
}

std::map<int, int> LinkSizes(const Board& b) {
  std::map<int, int> sizes;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) ++sizes[b.At(x, y).LinkId];
  return sizes;
}

// Pass-2 links have 2..m+1 cells (2 when m is 0); only the last one made may
// have a single cell, when it starts on the last cell still unlinked.
void ExpectPassTwoSizes(const std::map<int, int>& sizes, int area, int m, std::uint64_t seed) {
  const int last = sizes.rbegin()->first;
  for (auto [id, n] : sizes) {
    ASSERT_GT(id, 0) << "seed " << seed;
    if (id <= area) {
      ASSERT_EQ(n, 1) << "seed " << seed << " link " << id;
      continue;
    }
    ASSERT_LE(n, std::max(m, 1) + 1) << "seed " << seed << " link " << id;
    if (id != last) {
      ASSERT_GE(n, 2) << "seed " << seed << " link " << id;
    }
  }
}

TEST(Links, OnASixBySixBoardEveryPassTwoLinkHasTwoCells) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  SetSize(b, 6, 6);
  int singles = 0;
  for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
    g.EffectsRandom.Seed(seed);
    SeedLinks(g.EffectsRandom, b);
    GrowLinks(g.EffectsRandom, b);
    const auto sizes = LinkSizes(b);
    for (auto [id, n] : sizes)
      if (id > 36) {
        ASSERT_TRUE(n == 2 || (n == 1 && id == sizes.rbegin()->first)) << "seed " << seed;
        singles += n == 1;
      }
  }
  EXPECT_GT(singles, 0) << "a last link of one cell turns up now and then";
}

TEST(Links, PassTwoSizesFollowTheBoardsLargestExtraSize) {
  // m is the first draw of pass 2: peek at it on a copy of the generator.
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  struct Shape {
    int w, h;
  };
  for (Shape s : {Shape{20, 15}, Shape{34, 34}, Shape{6, 34}, Shape{13, 7}}) {
    SetSize(b, s.w, s.h);
    const int r = Round(b.Area * 0.04);
    int zero = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
      g.EffectsRandom.Seed(seed);
      SeedLinks(g.EffectsRandom, b);
      Rng peek = g.EffectsRandom;
      const int m = peek.Random(r);
      zero += m == 0;
      GrowLinks(g.EffectsRandom, b);
      ExpectPassTwoSizes(LinkSizes(b), b.Area, m, seed);
    }
    EXPECT_GT(zero, 0) << s.w << "x" << s.h << ": some boards draw m = 0";
  }
}

TEST(Links, AboutOneCellInSixStartsAsALinkOfItsOwn) {
  auto tg = test::MakeGame();
  Game& g = tg->g;
  Board& b = g.CurrentBoard;
  SetSize(b, 34, 34);
  int seeded = 0, cells = 0;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    g.EffectsRandom.Seed(seed);
    SeedLinks(g.EffectsRandom, b);
    int number = 0;
    for (int x = 1; x <= 34; ++x)
      for (int y = 1; y <= 34; ++y) {
        ++number;
        ++cells;
        const int id = b.At(x, y).LinkId;
        ASSERT_TRUE(id == -1 || id == number);
        seeded += id == number;
      }
  }
  EXPECT_NEAR(seeded / double(cells), 0.16, 0.01);
}

}  // namespace
}  // namespace pipelink
