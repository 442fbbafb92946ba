// Every load of the colour registers: the level palette, the blue-grey
// shades, the red and yellow ramps and the closing screen's colour walk.
#pragma once

#include <cstdint>

namespace pipelink {

struct Game;

std::int16_t ClampColour(std::int16_t v);
void SetRegister(Game& g, std::int16_t reg, std::int16_t r, std::int16_t gr, std::int16_t b);
void SetLevelPalette(Game& g);
void SetShadePalette(Game& g);
void SetRedRamp(Game& g);
void SetYellowRamp(Game& g);

struct WalkState {
  std::int16_t Value = 0;
  bool Rising = false;
};
void WalkComponent(Game& g, WalkState& c);

// The colour walk on register 4, one step at a time.
struct ClosingWalk {
  WalkState Red{44, true};
  WalkState Green{44, false};
  WalkState Blue{4, true};
};
// One step: walk the three components, load register 4, and return the pause
// that follows it (Random(44) + 4 ms). The caller pauses.
int ClosingWalkStep(Game& g, ClosingWalk& w);

}  // namespace pipelink
