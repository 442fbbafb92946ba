#include "board/board.h"

#include "platform/rng.h"

namespace pipelink {

namespace {
// The three rotation rules, old kind to new kind. Walls (and 0) map to
// themselves, so a stray call can never make a wall turnable.
struct Turns {
  PieceKind Clockwise, Anticlockwise, Half;
};
constexpr std::array<Turns, 8> kTurns = {{
    {PieceKind(0), PieceKind(0), PieceKind(0)},
    {Vertical, Vertical, Horizontal},    // Horizontal
    {Horizontal, Horizontal, Vertical},  // Vertical
    {CornerNW, CornerSE, CornerNE},      // CornerSW
    {CornerNE, CornerSW, CornerSE},      // CornerNW
    {CornerSE, CornerNW, CornerSW},      // CornerNE
    {CornerSW, CornerNE, CornerNW},      // CornerSE
    {Wall, Wall, Wall},                  // Wall
}};

const Turns* TurnsOf(PieceKind k) {
  const int i = static_cast<int>(k);
  return (i >= 0 && i < 8) ? &kTurns[i] : nullptr;
}
}  // namespace

PieceKind TurnClockwise(PieceKind k) {
  const Turns* t = TurnsOf(k);
  return t ? t->Clockwise : k;
}
PieceKind TurnAnticlockwise(PieceKind k) {
  const Turns* t = TurnsOf(k);
  return t ? t->Anticlockwise : k;
}
PieceKind TurnHalf(PieceKind k) {
  const Turns* t = TurnsOf(k);
  return t ? t->Half : k;
}

PieceKind RandomKind(Rng& rng) {
  if (rng.Random(2) == 0) return static_cast<PieceKind>(rng.Random(2) + 1);
  return static_cast<PieceKind>(rng.Random(4) + 3);
}

}  // namespace pipelink
