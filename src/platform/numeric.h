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

// A number from outside the program (a page's event, a library's field) as
// a T from lo to hi: beyond them it is the nearer one, NaN is lo, and
// inside it is cut toward zero. A plain cast of such a number is undefined
// behaviour whenever it does not fit.
template <typename T>
T ClampedTo(double v, T lo, T hi) {
  if (!(v >= static_cast<double>(lo))) return lo;
  // hi may not be exact as a double (INT64_MAX rounds up to 2^63): only
  // what lies below it is cast.
  if (!(v < static_cast<double>(hi))) return hi;
  return static_cast<T>(v);
}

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
