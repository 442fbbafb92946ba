#include <gtest/gtest.h>

#include <map>

#include "board/board.h"
#include "platform/platform.h"

namespace pipelink {
namespace {

constexpr PieceKind kPieces[] = {Horizontal, Vertical, CornerSW, CornerNW, CornerNE, CornerSE};

TEST(Rotation, TableOfTheThreeRules) {
  struct Row {
    PieceKind old, cw, acw, half;
  };
  const Row rows[] = {
      {Horizontal, Vertical, Vertical, Horizontal}, {Vertical, Horizontal, Horizontal, Vertical},
      {CornerSW, CornerNW, CornerSE, CornerNE},     {CornerNW, CornerNE, CornerSW, CornerSE},
      {CornerNE, CornerSE, CornerNW, CornerSW},     {CornerSE, CornerSW, CornerNE, CornerNW},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TurnClockwise(r.old), r.cw) << int(r.old);
    EXPECT_EQ(TurnAnticlockwise(r.old), r.acw) << int(r.old);
    EXPECT_EQ(TurnHalf(r.old), r.half) << int(r.old);
  }
}

TEST(Rotation, ClockwiseTurnsTheJoinedSidesClockwise) {
  // North -> East -> South -> West -> North, as seen on screen.
  auto rotate = [](std::uint8_t s) {
    std::uint8_t r = 0;
    if (s & North) r |= East;
    if (s & East) r |= South;
    if (s & South) r |= West;
    if (s & West) r |= North;
    return r;
  };
  for (PieceKind k : kPieces) EXPECT_EQ(kJoins[TurnClockwise(k)], rotate(kJoins[k])) << int(k);
}

TEST(Rotation, CompositionLaws) {
  for (PieceKind k : kPieces) {
    EXPECT_EQ(TurnClockwise(TurnClockwise(TurnClockwise(TurnClockwise(k)))), k);
    EXPECT_EQ(TurnClockwise(TurnClockwise(k)), TurnHalf(k));
    EXPECT_EQ(TurnAnticlockwise(TurnClockwise(k)), k);
  }
  EXPECT_EQ(TurnHalf(Horizontal), Horizontal);
  EXPECT_EQ(TurnHalf(Vertical), Vertical);
}

TEST(RandomKind, StraightsAboutHalfNeverOutOfRange) {
  Rng rng;
  rng.Seed(7);
  std::map<int, int> seen;
  const int n = 80000;
  for (int i = 0; i < n; ++i) ++seen[RandomKind(rng)];
  for (auto [kind, count] : seen) EXPECT_TRUE(kind >= 1 && kind <= 6) << kind;
  const double straights = double(seen[1] + seen[2]) / n;
  EXPECT_NEAR(straights, 0.5, 0.01);
  for (int k = 3; k <= 6; ++k) EXPECT_NEAR(double(seen[k]) / n, 0.125, 0.01) << k;
}

}  // namespace
}  // namespace pipelink
