#include "board/board.h"

#include "platform/platform.h"

namespace pipelink {

namespace {
// Old kind to new kind, indexed by kind 0..7; walls and 0 map to themselves
// so a stray call can never make a wall turnable.
constexpr std::array<PieceKind, 8> kClockwise = {
    PieceKind(0), Vertical, Horizontal, CornerNW, CornerNE, CornerSE, CornerSW, Wall};
constexpr std::array<PieceKind, 8> kAnticlockwise = {
    PieceKind(0), Vertical, Horizontal, CornerSE, CornerSW, CornerNW, CornerNE, Wall};
constexpr std::array<PieceKind, 8> kHalf = {
    PieceKind(0), Horizontal, Vertical, CornerNE, CornerSE, CornerSW, CornerNW, Wall};

PieceKind Apply(const std::array<PieceKind, 8>& table, PieceKind k) {
  const int i = static_cast<int>(k);
  return (i >= 0 && i < 8) ? table[i] : k;
}
}  // namespace

PieceKind TurnClockwise(PieceKind k) { return Apply(kClockwise, k); }
PieceKind TurnAnticlockwise(PieceKind k) { return Apply(kAnticlockwise, k); }
PieceKind TurnHalf(PieceKind k) { return Apply(kHalf, k); }

PieceKind RandomKind(Rng& rng) {
  if (rng.Random(2) == 0) return static_cast<PieceKind>(rng.Random(2) + 1);
  return static_cast<PieceKind>(rng.Random(4) + 3);
}

}  // namespace pipelink
