#include "game/palette.h"

#include <gtest/gtest.h>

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

TEST(Palette, LevelAndShadeValues) {
  auto t = MakeGame();
  Graphics& gfx = t->g.Gfx;
  SetLevelPalette(t->g);
  struct Case {
    int reg;
    Rgb6 rgb;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},     {1, {21, 3, 13}},  {2, {34, 14, 27}},  {3, {39, 39, 0}},
      {4, {49, 49, 0}},   {5, {59, 59, 0}},  {20, {23, 25, 33}}, {7, {34, 36, 44}},
      {56, {40, 42, 50}}, {57, {7, 11, 23}}, {58, {18, 22, 34}}, {59, {24, 28, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(gfx.Register(c.reg), c.rgb) << c.reg;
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

TEST(Palette, ShadeTwiceChangesNothing) {
  auto t = MakeGame();
  SetShadePalette(t->g);
  std::array<Rgb6, 64> once;
  for (int r = 0; r < 64; ++r) once[r] = t->g.Gfx.Register(r);
  SetShadePalette(t->g);
  for (int r = 0; r < 64; ++r) EXPECT_EQ(t->g.Gfx.Register(r), once[r]);
}

TEST(Palette, WalkComponentEnds) {
  auto t = MakeGame();
  WalkState up{62, true};
  Rng before = t->g.Generator;
  WalkComponent(t->g, up);
  EXPECT_EQ(up.Value, 64);
  EXPECT_FALSE(up.Rising);
  // No random number was drawn for the overshoot.
  EXPECT_EQ(before.Next(), t->g.Generator.Next());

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
