#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace pipelink {
namespace {

bool Ink(const std::array<std::uint8_t, 8>& g) {
  for (const std::uint8_t row : g)
    if (row) return true;
  return false;
}

TEST(Font8x8, EveryPrintableCharacterHasItsOwnInkedGlyph) {
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int c = 33; c <= 126; ++c) {
    const auto g = Font8x8Glyph(static_cast<unsigned char>(c));
    EXPECT_TRUE(Ink(g)) << char(c);
    EXPECT_TRUE(seen.insert(g).second) << char(c) << " looks like another character";
  }
  EXPECT_FALSE(Ink(Font8x8Glyph(' ')));
}

TEST(Font8x8, CharactersOutsideTheFontAreBlank) {
  for (const int c : {0, 1, 9, 13, 31, 127, 128, 200, 255})
    EXPECT_FALSE(Ink(Font8x8Glyph(static_cast<unsigned char>(c)))) << c;
}

TEST(Font8x8, RightColumnBlankAndBottomRowOnlyForDescenders) {
  const std::string_view descenders = "gjpqy";
  for (int c = 32; c <= 126; ++c) {
    const auto g = Font8x8Glyph(static_cast<unsigned char>(c));
    for (int row = 0; row < 8; ++row) EXPECT_EQ(g[row] & 1, 0) << char(c) << " row " << row;
    const bool descends = descenders.find(char(c)) != std::string_view::npos;
    EXPECT_EQ(g[7] != 0, descends) << char(c);
  }
}

TEST(Font8x8, LettersShareTheirLines) {
  // Capitals and figures stand on row 6 and reach row 0; small letters
  // without ascenders start at row 2.
  for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    const auto g = Font8x8Glyph(static_cast<unsigned char>(c));
    EXPECT_NE(g[0], 0) << c;
    EXPECT_NE(g[6], 0) << c;
  }
  for (const char c : std::string_view("acemnorsuvwxz")) {
    const auto g = Font8x8Glyph(static_cast<unsigned char>(c));
    EXPECT_EQ(g[0] | g[1], 0) << c;
    EXPECT_NE(g[2], 0) << c;
    EXPECT_NE(g[6], 0) << c;
  }
}

}  // namespace
}  // namespace pipelink
