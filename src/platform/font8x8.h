// The 8x8 text font: one glyph per printable ASCII character, 32..126.
#pragma once

#include <array>
#include <cstdint>

namespace pipelink {

constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;

// The eight rows of character c, top row first; bit 7 of a row is its
// leftmost pixel. Characters without a glyph are all blank.
std::array<std::uint8_t, 8> Font8x8Glyph(unsigned char c);

}  // namespace pipelink
