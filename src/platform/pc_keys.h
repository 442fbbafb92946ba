// PC keyboard codes as ReadKey hands them out: extended keys come as 0 and
// then one of these scan codes.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/platform.h"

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

// The keys that mean the same on every layout, by their place on a PC
// keyboard. Each backend has one table from its own codes to these; what
// each place types is written here once.
enum class Place : std::uint8_t {
  Esc,
  Enter,
  KeypadEnter,
  Backspace,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  // The keypad's pairs: a character with Num Lock on, a cursor key with it off.
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadDecimal,
  // The keypad's operators type their character whatever Num Lock says.
  KeypadAdd,
  KeypadSubtract,
  KeypadMultiply,
  KeypadDivide,
};

struct PlaceMeaning {
  Place place;
  Keystroke key;  // a fixed key's or an operator's keystroke
  char text = 0;  // the character a keypad key types (a pair's with Num Lock on)
  // A pair's cursor key with Num Lock off, as a scan code; 0 for none (keypad 5).
  std::uint8_t cursor = 0;
  bool pair = false;
};

inline constexpr PlaceMeaning kPlaces[] = {
    {Place::Esc, Keystroke::Plain(kEsc)},
    {Place::Enter, Keystroke::Plain(kEnter)},
    {Place::KeypadEnter, Keystroke::Plain(kEnter)},
    {Place::Backspace, Keystroke::Plain(kBackspace)},
    {Place::Tab, Keystroke::Plain(kTab)},
    {Place::F1, Keystroke::Extended(FunctionKey(1))},
    {Place::F2, Keystroke::Extended(FunctionKey(2))},
    {Place::F3, Keystroke::Extended(FunctionKey(3))},
    {Place::F4, Keystroke::Extended(FunctionKey(4))},
    {Place::F5, Keystroke::Extended(FunctionKey(5))},
    {Place::F6, Keystroke::Extended(FunctionKey(6))},
    {Place::F7, Keystroke::Extended(FunctionKey(7))},
    {Place::F8, Keystroke::Extended(FunctionKey(8))},
    {Place::F9, Keystroke::Extended(FunctionKey(9))},
    {Place::F10, Keystroke::Extended(FunctionKey(10))},
    {Place::F11, Keystroke::Extended(FunctionKey(11))},
    {Place::F12, Keystroke::Extended(FunctionKey(12))},
    {Place::Up, Keystroke::Extended(kUp)},
    {Place::Down, Keystroke::Extended(kDown)},
    {Place::Left, Keystroke::Extended(kLeft)},
    {Place::Right, Keystroke::Extended(kRight)},
    {Place::Home, Keystroke::Extended(kHome)},
    {Place::End, Keystroke::Extended(kEnd)},
    {Place::PageUp, Keystroke::Extended(kPgUp)},
    {Place::PageDown, Keystroke::Extended(kPgDn)},
    {Place::Insert, Keystroke::Extended(kIns)},
    {Place::Delete, Keystroke::Extended(kDel)},
    {Place::Keypad0, {}, '0', kIns, true},
    {Place::Keypad1, {}, '1', kEnd, true},
    {Place::Keypad2, {}, '2', kDown, true},
    {Place::Keypad3, {}, '3', kPgDn, true},
    {Place::Keypad4, {}, '4', kLeft, true},
    {Place::Keypad5, {}, '5', 0, true},
    {Place::Keypad6, {}, '6', kRight, true},
    {Place::Keypad7, {}, '7', kHome, true},
    {Place::Keypad8, {}, '8', kUp, true},
    {Place::Keypad9, {}, '9', kPgUp, true},
    {Place::KeypadDecimal, {}, '.', kDel, true},
    {Place::KeypadAdd, Keystroke::Plain('+'), '+'},
    {Place::KeypadSubtract, Keystroke::Plain('-'), '-'},
    {Place::KeypadMultiply, Keystroke::Plain('*'), '*'},
    {Place::KeypadDivide, Keystroke::Plain('/'), '/'},
};

constexpr const PlaceMeaning& MeaningOf(Place p) { return kPlaces[static_cast<int>(p)]; }

// The keystroke of the key at a place: a keypad pair's character when digits
// (Num Lock on, or the page saw the digit typed), else its cursor key; none
// for keypad 5 without Num Lock.
constexpr std::optional<Keystroke> PlaceKeystroke(Place p, bool digits) {
  const PlaceMeaning& m = MeaningOf(p);
  if (!m.pair) return m.key;
  if (digits) return Keystroke::Plain(static_cast<std::uint8_t>(m.text));
  if (m.cursor == 0) return std::nullopt;
  return Keystroke::Extended(m.cursor);
}

// The character the keypad key at a place types, or 0 for a key that types none.
constexpr char PlaceText(Place p) { return MeaningOf(p).text; }

constexpr bool InPlaceOrder() {
  for (int i = 0; i < static_cast<int>(std::size(kPlaces)); ++i)
    if (static_cast<int>(kPlaces[i].place) != i) return false;
  return std::size(kPlaces) == static_cast<std::size_t>(Place::KeypadDivide) + 1;
}
static_assert(InPlaceOrder(), "kPlaces is indexed by Place");

}  // namespace pipelink::pc
