// Pixel points and rectangles, in whatever viewport is selected.
#pragma once

namespace pipelink {

struct Point {
  int X = 0, Y = 0;
};

// Corners inclusive, as Bar and Rectangle take them.
struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  // d pixels in from every side (out for d < 0).
  constexpr Rect Inset(int d) const { return {Left + d, Top + d, Right - d, Bottom - d}; }
};

// The sides of a bevelled box, as a bit set.
enum class Sides : unsigned { Top = 1, Bottom = 2, Right = 4, Left = 8, All = 15 };
constexpr Sides operator|(Sides a, Sides b) {
  return static_cast<Sides>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(Sides set, Sides side) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(side)) != 0;
}

}  // namespace pipelink
