// PC keyboard codes as ReadKey hands them out: extended keys come as 0 and
// then one of these scan codes.
#pragma once

#include <cstdint>

namespace pipelink::pc {

inline constexpr std::uint8_t kEsc = 27, kEnter = 13, kBackspace = 8, kTab = 9, kSpace = 32;
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                              kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
// Function key n (1..12) as its scan code.
constexpr std::uint8_t FunctionKey(int n) {
  return static_cast<std::uint8_t>(n <= 10 ? kF1 + n - 1 : kF11 + n - 11);
}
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
inline constexpr std::uint8_t kAltD = LetterScanCode('d'), kAltF = LetterScanCode('f');
// Ctrl+letter types 1..26.
constexpr std::uint8_t CtrlLetter(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  return static_cast<std::uint8_t>(letter - 'a' + 1);
}
static_assert(FunctionKey(10) == kF10 && FunctionKey(12) == kF12 && kAltD == 32 && kAltF == 33);
static_assert(LetterScanCode('d') == 32 && LetterScanCode('f') == 33 && LetterScanCode('q') == 16 &&
              LetterScanCode('m') == 50 && LetterScanCode('l') == 38);

}  // namespace pipelink::pc
