#include "game/palette.h"

#include "game/game.h"

namespace pipelink {

namespace {
struct Load {
  std::int16_t Reg, R, G, B;
};
// Registers 0..5 in the order the level palette loads them.
constexpr Load kLevelRegisters[] = {
    {0, 0, 0, 0}, {4, 49, 49, 0}, {5, 59, 59, 0}, {3, 39, 39, 0}, {1, 21, 3, 13}, {2, 34, 14, 27},
};
// The blue-grey shades are two base colours, each with a darker (-11) and a
// lighter (+6) companion.
constexpr Load kGreyBase{7, 34, 36, 44};
constexpr Load kBlueBase{58, 18, 22, 34};
// Each step of the closing walk waits 4 to 47 ms, at random.
constexpr int kWalkPauseMinMs = 4, kWalkPauseSpreadMs = 44;
}  // namespace

std::int16_t ClampColour(std::int16_t v) {
  if (v < 0) return 0;
  if (v > 63) return 63;
  return v;
}

void SetRegister(Game& g, std::int16_t reg, std::int16_t r, std::int16_t gr, std::int16_t b) {
  g.Gfx.SetRGBPalette(reg, ClampColour(r), ClampColour(gr), ClampColour(b));
}

void SetLevelPalette(Game& g) {
  for (const Load& l : kLevelRegisters) SetRegister(g, l.Reg, l.R, l.G, l.B);
  SetShadePalette(g);
}

void SetShadePalette(Game& g) {
  auto offset = [&](std::int16_t reg, const Load& base, int d) {
    SetRegister(g, reg, static_cast<std::int16_t>(base.R + d), static_cast<std::int16_t>(base.G + d),
                static_cast<std::int16_t>(base.B + d));
  };
  offset(20, kGreyBase, -11);
  offset(56, kGreyBase, +6);
  offset(7, kGreyBase, 0);
  offset(58, kBlueBase, 0);
  offset(57, kBlueBase, -11);
  offset(59, kBlueBase, +6);
}

void SetRedRamp(Game& g) {
  for (int i = 0; i < 4; ++i) g.Gfx.SetRGBPalette(60 + i, 28 + 9 * i, 0, 0);
}

void SetYellowRamp(Game& g) {
  for (int i = 0; i < 4; ++i) g.Gfx.SetRGBPalette(60 + i, 28 + 9 * i, 28 + 9 * i, 0);
}

void WalkComponent(Game& g, WalkState& c) {
  if (c.Rising) {
    c.Value = static_cast<std::int16_t>(c.Value + 2);
    if (c.Value > 63) {
      c.Rising = false;
    } else if (c.Value > Random(g, 65)) {
      c.Rising = false;
    }
  } else {
    c.Value = static_cast<std::int16_t>(c.Value - 2);
    if (c.Value < 1) {
      c.Rising = true;
    } else if (c.Value < Random(g, 65)) {
      c.Rising = true;
    }
  }
}

int ClosingWalkStep(Game& g, ClosingWalk& w) {
  WalkComponent(g, w.Red);
  WalkComponent(g, w.Green);
  WalkComponent(g, w.Blue);
  SetRegister(g, 4, w.Red.Value, w.Green.Value, w.Blue.Value);
  return Random(g, kWalkPauseSpreadMs) + kWalkPauseMinMs;
}

}  // namespace pipelink
