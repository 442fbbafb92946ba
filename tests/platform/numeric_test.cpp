// Numbers from outside made ints without undefined behaviour: whatever a
// page or a library hands over lands in range.
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pipelink {
namespace {

TEST(Numeric, ANumberFromOutsideIsClampedBeforeItIsCast) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int want;
  };
  for (const Case c : {Case{0, 0}, Case{-0.0, 0}, Case{7.9, 7}, Case{-7.9, -7}, Case{1e12, 100},
                       Case{-1e12, -100}, Case{100, 100}, Case{99.99, 99}, Case{-100.5, -100},
                       Case{kInf, 100}, Case{-kInf, -100}, Case{kNan, -100}}) {
    EXPECT_EQ(ClampedTo(c.v, -100, 100), c.want) << c.v;
  }
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min(),
                 kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(ClampedTo<std::int64_t>(9.3e18, kMin, kMax), kMax);
  EXPECT_EQ(ClampedTo<std::int64_t>(9223372036854775807.0, kMin, kMax), kMax);  // 2^63, one past the end
  EXPECT_EQ(ClampedTo<std::int64_t>(-9.3e18, kMin, kMax), kMin);
  EXPECT_EQ(ClampedTo<std::int64_t>(-9223372036854775808.0, kMin, kMax), kMin);
  EXPECT_EQ(ClampedTo<std::int64_t>(12345678901.0, kMin, kMax), 12345678901);
  EXPECT_EQ(ClampedTo(kNan, std::int64_t{0}, kMax), 0);
}

}  // namespace
}  // namespace pipelink
