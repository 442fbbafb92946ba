#include "game/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/colours.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using test::MakeGame;

TEST(Palette, ClampColour) {
  EXPECT_EQ(ClampColour(-5), 0);
  EXPECT_EQ(ClampColour(0), 0);
  EXPECT_EQ(ClampColour(63), 63);
  EXPECT_EQ(ClampColour(64), 63);
  EXPECT_EQ(ClampColour(30), 30);
}

// How a colour number looks once the level palette is loaded, component by
// component.
struct Look {
  int r, g, b;
};
Look LookOf(const Graphics& gfx, int colourNumber) {
  const std::uint32_t rgb = gfx.EntryRgb(colourNumber);
  return {int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255)};
}
bool Darker(Look a, Look b) { return a.r < b.r && a.g < b.g && a.b <= b.b; }

TEST(Palette, EachFamilyOfNamedColoursRunsFromDarkToLight) {
  auto t = MakeGame();
  SetLevelPalette(t->g);
  const Graphics& gfx = t->g.Gfx;
  struct Family {
    const char* name;
    std::vector<int> darkToLight;
  };
  const Family families[] = {
      {"plum", {colour::kPlumDark, colour::kPlum}},
      {"yellow", {colour::kYellowDark, colour::kYellow, colour::kYellowLight}},
      {"grey", {colour::kGreyDark, colour::kGrey, colour::kGreyLight}},
      {"blue", {colour::kBlueDark, colour::kBlue, colour::kBlueLight}},
  };
  for (const Family& f : families)
    for (std::size_t i = 0; i + 1 < f.darkToLight.size(); ++i)
      EXPECT_TRUE(Darker(LookOf(gfx, f.darkToLight[i]), LookOf(gfx, f.darkToLight[i + 1])))
          << f.name << " step " << i;
  const Look black = LookOf(gfx, colour::kBlack);
  EXPECT_EQ(black.r + black.g + black.b, 0);
  for (int c : {colour::kYellowDark, colour::kYellow, colour::kYellowLight}) {
    const Look y = LookOf(gfx, c);
    EXPECT_EQ(y.r, y.g) << c;
    EXPECT_EQ(y.b, 0) << c;
  }
  // The blues and greys are blue-tinted: blue the strongest component.
  for (int c : {colour::kGrey, colour::kGreyLight, colour::kBlue, colour::kBlueLight}) {
    const Look l = LookOf(gfx, c);
    EXPECT_GT(l.b, l.g) << c;
    EXPECT_GT(l.g, l.r) << c;
  }
  // Colours 8..11 show the same registers as 56..59.
  for (int c = 8; c <= 11; ++c) EXPECT_EQ(gfx.EntryRgb(c), gfx.EntryRgb(c + 48)) << c;
}

TEST(Palette, RampsAndWhatTheyRecolour) {
  auto t = MakeGame();
  Graphics& gfx = t->g.Gfx;
  gfx.SetFillStyle(1, 12);
  gfx.Bar(0, 0, 3, 3);
  SetRedRamp(t->g);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gfx.Register(60 + i), (Rgb6{std::uint8_t(28 + 9 * i), 0, 0}));
  const std::uint32_t red = gfx.EntryRgb(gfx.EntryAt(9, 27));
  SetYellowRamp(t->g);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(gfx.Register(60 + i), (Rgb6{std::uint8_t(28 + 9 * i), std::uint8_t(28 + 9 * i), 0}));
  // Nothing was redrawn, yet the pixel drawn in 12 now shows yellow.
  EXPECT_NE(gfx.EntryRgb(gfx.EntryAt(9, 27)), red);
  EXPECT_EQ(gfx.EntryRgb(12), 0x717100u);
}

TEST(Palette, TheShadesLeaveTheRampAndTheLevelColoursAlone) {
  // F5 reloads the shades during play: the red ramp and the yellows stay.
  auto t = MakeGame();
  SetLevelPalette(t->g);
  SetRedRamp(t->g);
  SetRegister(t->g, 20, 1, 1, 1);
  SetRegister(t->g, 58, 1, 1, 1);
  std::array<Rgb6, 64> before;
  for (int r = 0; r < 64; ++r) before[r] = t->g.Gfx.Register(r);
  SetShadePalette(t->g);
  auto fresh = MakeGame();
  SetLevelPalette(fresh->g);
  for (int r = 0; r < 64; ++r) {
    const bool shade = r == 7 || r == 20 || (r >= 56 && r <= 59);
    EXPECT_EQ(t->g.Gfx.Register(r), shade ? fresh->g.Gfx.Register(r) : before[r]) << r;
  }
}

TEST(Palette, WalkComponentEnds) {
  auto t = MakeGame();
  WalkState up{62, true};
  Rng before = t->g.EffectsRandom;
  WalkComponent(t->g, up);
  EXPECT_EQ(up.Value, 64);
  EXPECT_FALSE(up.Rising);
  // No random number was drawn for the overshoot.
  EXPECT_EQ(before.Next(), t->g.EffectsRandom.Next());

  WalkState down{2, false};
  WalkComponent(t->g, down);
  EXPECT_EQ(down.Value, 0);
  EXPECT_TRUE(down.Rising);
}

TEST(Palette, ClosingWalkStaysInRangeAndEven) {
  auto t = MakeGame(77);
  ClosingWalk w;
  for (int i = 0; i < 5000; ++i) {
    const int pause = ClosingWalkStep(t->g, w);
    EXPECT_GE(pause, 4);
    EXPECT_LE(pause, 47);
    for (const WalkState* c : {&w.Red, &w.Green, &w.Blue}) {
      EXPECT_GE(c->Value, 0);
      EXPECT_LE(c->Value, 64);
      EXPECT_EQ(c->Value % 2, 0);
    }
    const Rgb6 reg = t->g.Gfx.Register(4);
    EXPECT_LE(reg.r, 63);
    EXPECT_EQ(reg.r, std::min<int>(w.Red.Value, 63));
  }
}

}  // namespace
}  // namespace pipelink
