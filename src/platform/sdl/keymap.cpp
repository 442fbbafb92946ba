#include "platform/sdl/keymap.h"

namespace pipelink {

namespace {

struct ScanKey {
  SDL_Scancode scancode;
  Keystroke key;
};

constexpr Keystroke Plain(std::uint8_t c) { return {c, 0, false}; }
constexpr Keystroke Ext(std::uint8_t code) { return {0, code, true}; }

// Keys that mean the same on every layout, by position.
constexpr ScanKey kFixedKeys[] = {
    {SDL_SCANCODE_ESCAPE, Plain(27)},   {SDL_SCANCODE_RETURN, Plain(13)}, {SDL_SCANCODE_KP_ENTER, Plain(13)},
    {SDL_SCANCODE_BACKSPACE, Plain(8)}, {SDL_SCANCODE_TAB, Plain(9)},     {SDL_SCANCODE_F1, Ext(59)},
    {SDL_SCANCODE_F2, Ext(60)},         {SDL_SCANCODE_F3, Ext(61)},       {SDL_SCANCODE_F4, Ext(62)},
    {SDL_SCANCODE_F5, Ext(63)},         {SDL_SCANCODE_F6, Ext(64)},       {SDL_SCANCODE_F7, Ext(65)},
    {SDL_SCANCODE_F8, Ext(66)},         {SDL_SCANCODE_F9, Ext(67)},       {SDL_SCANCODE_F10, Ext(68)},
    {SDL_SCANCODE_F11, Ext(133)},       {SDL_SCANCODE_F12, Ext(134)},     {SDL_SCANCODE_UP, Ext(72)},
    {SDL_SCANCODE_DOWN, Ext(80)},       {SDL_SCANCODE_LEFT, Ext(75)},     {SDL_SCANCODE_RIGHT, Ext(77)},
    {SDL_SCANCODE_HOME, Ext(71)},       {SDL_SCANCODE_END, Ext(79)},      {SDL_SCANCODE_PAGEUP, Ext(73)},
    {SDL_SCANCODE_PAGEDOWN, Ext(81)},   {SDL_SCANCODE_INSERT, Ext(82)},   {SDL_SCANCODE_DELETE, Ext(83)},
};

// The keypad: its character with Num Lock on, its cursor key with it off
// (scan code 0: keypad 5 has none).
struct KeypadKey {
  SDL_Scancode scancode;
  char text;
  std::uint8_t cursor;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, '7', 71}, {SDL_SCANCODE_KP_8, '8', 72},      {SDL_SCANCODE_KP_9, '9', 73},
    {SDL_SCANCODE_KP_4, '4', 75}, {SDL_SCANCODE_KP_5, '5', 0},       {SDL_SCANCODE_KP_6, '6', 77},
    {SDL_SCANCODE_KP_1, '1', 79}, {SDL_SCANCODE_KP_2, '2', 80},      {SDL_SCANCODE_KP_3, '3', 81},
    {SDL_SCANCODE_KP_0, '0', 82}, {SDL_SCANCODE_KP_PERIOD, '.', 83},
};

// Keypad operators type their character whatever Num Lock says.
struct KeypadOperator {
  SDL_Scancode scancode;
  char text;
};
constexpr KeypadOperator kKeypadOperators[] = {
    {SDL_SCANCODE_KP_PLUS, '+'},
    {SDL_SCANCODE_KP_MINUS, '-'},
    {SDL_SCANCODE_KP_MULTIPLY, '*'},
    {SDL_SCANCODE_KP_DIVIDE, '/'},
};

// PC scan codes of the letter keys, A to Z, by position on the keyboard.
constexpr std::uint8_t kLetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};

bool IsLetterPosition(SDL_Scancode s) { return s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z; }

KeyDownResult KeyResult(Keystroke k, char echo = 0) { return {KeyDownResult::Action::Key, k, echo}; }

}  // namespace

KeyDownResult MapKeyDown(const KeyDownEvent& e) {
  const bool alt = (e.mod & KMOD_ALT) != 0;
  const bool ctrl = (e.mod & KMOD_CTRL) != 0;
  const bool num_lock = (e.mod & KMOD_NUM) != 0;

  if (alt && (e.scancode == SDL_SCANCODE_RETURN || e.scancode == SDL_SCANCODE_KP_ENTER)) {
    // Held down, it would flip the window back and forth.
    return {e.repeat ? KeyDownResult::Action::Nothing : KeyDownResult::Action::ToggleFullscreen, {}, 0};
  }
  for (const ScanKey& f : kFixedKeys) {
    if (f.scancode == e.scancode) return KeyResult(f.key);
  }
  for (const KeypadKey& k : kKeypad) {
    if (k.scancode != e.scancode) continue;
    // Whatever we make of it, the text SDL may send for it is the same key.
    if (num_lock) return KeyResult(Plain(static_cast<std::uint8_t>(k.text)), k.text);
    if (k.cursor == 0) return {KeyDownResult::Action::Nothing, {}, k.text};
    return KeyResult(Ext(k.cursor), k.text);
  }
  for (const KeypadOperator& k : kKeypadOperators) {
    if (k.scancode == e.scancode) return KeyResult(Plain(static_cast<std::uint8_t>(k.text)), k.text);
  }
  if (IsLetterPosition(e.scancode)) {
    const int position = e.scancode - SDL_SCANCODE_A;
    if (alt) return KeyResult(Ext(kLetterScanCodes[position]));
    if (ctrl) {
      // The layout's letter where there is one, else the key's place.
      const int letter = (e.keycode >= SDLK_a && e.keycode <= SDLK_z) ? e.keycode - SDLK_a : position;
      return KeyResult(Plain(static_cast<std::uint8_t>(letter + 1)));
    }
  }
  // Everything printable arrives as text.
  return {};
}

std::string MapTextInput(std::string_view utf8, std::uint16_t mod) {
  std::string out;
  if ((mod & (KMOD_ALT | KMOD_CTRL)) != 0) return out;
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of a multi-byte character are all 0x80 and up: dropped with it.
    if (c >= 32 && c < 127) out.push_back(ch);
  }
  return out;
}

KeyTranslator::Output KeyTranslator::KeyDown(const KeyDownEvent& e) {
  last_mod_ = e.mod;
  Output out;
  const KeyDownResult r = MapKeyDown(e);
  if (r.echoed_text != 0) {
    expected_echo_.push_back(r.echoed_text);
  } else {
    expected_echo_.clear();
  }
  if (r.action == KeyDownResult::Action::Key) out.keys.push_back(r.key);
  if (r.action == KeyDownResult::Action::ToggleFullscreen) out.toggle_fullscreen = true;
  return out;
}

KeyTranslator::Output KeyTranslator::TextInput(std::string_view utf8) {
  Output out;
  std::string rest;
  for (char c : utf8) {
    // Some layouts type a comma on the keypad's decimal key.
    const bool echo = !expected_echo_.empty() &&
                      (c == expected_echo_.front() || (expected_echo_.front() == '.' && c == ','));
    if (echo) {
      expected_echo_.erase(0, 1);
    } else {
      expected_echo_.clear();
      rest.push_back(c);
    }
  }
  for (char c : MapTextInput(rest, last_mod_)) out.keys.push_back(Plain(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace pipelink
