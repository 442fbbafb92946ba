// Number conversions the whole game shares.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace pipelink {

// Round half away from zero, as the game rounds everywhere.
inline int Round(double v) { return static_cast<int>(std::round(v)); }

// The game keeps most of its numbers in 16 bits; this narrows on purpose.
constexpr std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

// std::bit_cast, which the page's compiler library lacks.
template <typename To, typename From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// A decimal number that is the whole of s and fits in T: no blanks, no '+',
// no base prefix.
template <typename T>
bool ParseWhole(std::string_view s, T& v) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace pipelink
