#include <gtest/gtest.h>

#include <map>

#include "board/board.h"
#include "platform/platform.h"

namespace pipelink {
namespace {

constexpr PieceKind kPieces[] = {Horizontal, Vertical, CornerSW, CornerNW, CornerNE, CornerSE};

// A quarter turn clockwise of a set of sides, as seen on screen:
// North -> East -> South -> West -> North.
std::uint8_t QuarterTurn(std::uint8_t sides) {
  std::uint8_t r = 0;
  if (sides & North) r |= East;
  if (sides & East) r |= South;
  if (sides & South) r |= West;
  if (sides & West) r |= North;
  return r;
}

TEST(Rotation, EachRuleTurnsTheJoinedSidesByItsQuarterTurns) {
  struct Rule {
    const char* name;
    PieceKind (*turn)(PieceKind);
    int quarters;
  };
  const Rule rules[] = {
      {"clockwise", TurnClockwise, 1}, {"half", TurnHalf, 2}, {"anticlockwise", TurnAnticlockwise, 3}};
  for (const Rule& rule : rules) {
    for (PieceKind k : kPieces) {
      std::uint8_t want = kJoins[k];
      for (int q = 0; q < rule.quarters; ++q) want = QuarterTurn(want);
      const PieceKind turned = rule.turn(k);
      ASSERT_GE(turned, Horizontal) << rule.name << " of " << int(k);
      ASSERT_LE(turned, CornerSE) << rule.name << " of " << int(k);
      EXPECT_EQ(kJoins[turned], want) << rule.name << " of " << int(k);
    }
    EXPECT_EQ(rule.turn(Wall), Wall) << rule.name << ": a wall never becomes turnable";
  }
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
