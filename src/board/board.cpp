#include "board/board.h"

#include "platform/rng.h"

namespace pipelink {

namespace {
// The three rotation rules, old kind to new kind: a turned piece joins the
// turned sides. Walls (and 0) join nothing and map to themselves, so a stray
// call can never make a wall turnable.
struct Turns {
  PieceKind Clockwise, Anticlockwise, Half;
};

constexpr PieceKind Turned(int kind, int quarterTurns) {
  if (kJoins[kind] == 0) return static_cast<PieceKind>(kind);
  return KindJoining(TurnSides(kJoins[kind], quarterTurns));
}

constexpr std::array<Turns, 8> kTurns = [] {
  std::array<Turns, 8> t{};
  for (int k = 0; k < 8; ++k) t[k] = {Turned(k, 1), Turned(k, 3), Turned(k, 2)};
  return t;
}();

static_assert(kTurns[CornerSW].Clockwise == CornerNW && kTurns[CornerSW].Anticlockwise == CornerSE,
              "clockwise as seen on screen: west and south become north and west");
static_assert(kTurns[Horizontal].Clockwise == Vertical && kTurns[Vertical].Half == Vertical);
static_assert(kTurns[Wall].Clockwise == Wall && kTurns[Wall].Half == Wall);
static_assert(
    [] {
      for (int k = Horizontal; k <= CornerSE; ++k) {
        const Turns& t = kTurns[k];
        if (t.Clockwise == Wall || kTurns[t.Clockwise].Anticlockwise != k) return false;
        if (kTurns[t.Clockwise].Clockwise != t.Half) return false;
      }
      return true;
    }(),
    "every piece turns into a piece, and back");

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
