// Number conversions the whole game shares.
#pragma once

#include <cmath>
#include <cstdint>

namespace pipelink {

// Round half away from zero, as the game rounds everywhere.
inline int Round(double v) { return static_cast<int>(std::round(v)); }

// The game keeps most of its numbers in 16 bits; this narrows on purpose.
constexpr std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

}  // namespace pipelink
