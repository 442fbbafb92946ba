// PC keyboard codes as ReadKey hands them out: extended keys come as 0 and
// then one of these scan codes.
#pragma once

#include <cstdint>

namespace pipelink::pc {

inline constexpr std::uint8_t kEsc = 27, kEnter = 13, kBackspace = 8, kTab = 9, kSpace = 32;
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83;

// Scan code of a letter key by its place on the keyboard: the rows Q..P,
// A..L and Z..M. 0 for anything that is not a letter.
constexpr std::uint8_t LetterScanCode(char letter) {
  constexpr char kRows[] = "qwertyuiop\0asdfghjkl\0zxcvbnm";
  constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  int row = 0, col = 0;
  for (char c : kRows) {
    if (c == '\0') {
      ++row;
      col = 0;
      continue;
    }
    if (c == letter) return static_cast<std::uint8_t>(kRowStart[row] + col);
    ++col;
  }
  return 0;
}
static_assert(LetterScanCode('d') == 32 && LetterScanCode('f') == 33 && LetterScanCode('q') == 16 &&
              LetterScanCode('m') == 50 && LetterScanCode('l') == 38);

}  // namespace pipelink::pc
