#include "backends/sdl/keymap.h"

#include "platform/pc_keys.h"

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
    {SDL_SCANCODE_ESCAPE, Plain(pc::kEsc)},
    {SDL_SCANCODE_RETURN, Plain(pc::kEnter)},
    {SDL_SCANCODE_KP_ENTER, Plain(pc::kEnter)},
    {SDL_SCANCODE_BACKSPACE, Plain(pc::kBackspace)},
    {SDL_SCANCODE_TAB, Plain(pc::kTab)},
    {SDL_SCANCODE_F1, Ext(pc::kF1)},
    {SDL_SCANCODE_F2, Ext(pc::kF2)},
    {SDL_SCANCODE_F3, Ext(pc::kF3)},
    {SDL_SCANCODE_F4, Ext(pc::kF4)},
    {SDL_SCANCODE_F5, Ext(pc::kF5)},
    {SDL_SCANCODE_F6, Ext(pc::kF6)},
    {SDL_SCANCODE_F7, Ext(pc::kF7)},
    {SDL_SCANCODE_F8, Ext(pc::kF8)},
    {SDL_SCANCODE_F9, Ext(pc::kF9)},
    {SDL_SCANCODE_F10, Ext(pc::kF10)},
    {SDL_SCANCODE_F11, Ext(pc::kF11)},
    {SDL_SCANCODE_F12, Ext(pc::kF12)},
    {SDL_SCANCODE_UP, Ext(pc::kUp)},
    {SDL_SCANCODE_DOWN, Ext(pc::kDown)},
    {SDL_SCANCODE_LEFT, Ext(pc::kLeft)},
    {SDL_SCANCODE_RIGHT, Ext(pc::kRight)},
    {SDL_SCANCODE_HOME, Ext(pc::kHome)},
    {SDL_SCANCODE_END, Ext(pc::kEnd)},
    {SDL_SCANCODE_PAGEUP, Ext(pc::kPgUp)},
    {SDL_SCANCODE_PAGEDOWN, Ext(pc::kPgDn)},
    {SDL_SCANCODE_INSERT, Ext(pc::kIns)},
    {SDL_SCANCODE_DELETE, Ext(pc::kDel)},
};

// The keypad: its character with Num Lock on, its cursor key with it off
// (scan code 0: keypad 5 has none).
struct KeypadKey {
  SDL_Scancode scancode;
  char text;
  std::uint8_t cursor;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, '7', pc::kHome},
    {SDL_SCANCODE_KP_8, '8', pc::kUp},
    {SDL_SCANCODE_KP_9, '9', pc::kPgUp},
    {SDL_SCANCODE_KP_4, '4', pc::kLeft},
    {SDL_SCANCODE_KP_5, '5', 0},
    {SDL_SCANCODE_KP_6, '6', pc::kRight},
    {SDL_SCANCODE_KP_1, '1', pc::kEnd},
    {SDL_SCANCODE_KP_2, '2', pc::kDown},
    {SDL_SCANCODE_KP_3, '3', pc::kPgDn},
    {SDL_SCANCODE_KP_0, '0', pc::kIns},
    {SDL_SCANCODE_KP_PERIOD, '.', pc::kDel},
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
    const char place = static_cast<char>('a' + (e.scancode - SDL_SCANCODE_A));
    if (alt) return KeyResult(Ext(pc::LetterScanCode(place)));
    if (ctrl) {
      // The layout's letter where there is one, else the key's place.
      const bool letter = e.keycode >= SDLK_a && e.keycode <= SDLK_z;
      return KeyResult(Plain(pc::CtrlLetter(letter ? static_cast<char>(e.keycode) : place)));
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
