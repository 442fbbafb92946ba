/*
 * Turns SDL key-downs and text input into PC keystrokes, each by its own path. MapKeyDown answers
 * fixed keys and Alt or Ctrl letters at once and leaves other printable keys to the text event,
 * which MapTextInput filters. KeyTranslator joins the two: KeyDown stores the modifiers and the
 * character expected as text, and TextInput strikes that character off so a keypad key counts
 * once. Events must therefore be fed in SDL's order.
 */
#include "backends/sdl/keymap.h"

#include "platform/pc_keys.h"

namespace pipelink {

namespace {

using pc::Place;

// The keys that mean the same on every layout, by position.
struct ScanPlace {
  SDL_Scancode scancode;
  Place place;
};
constexpr ScanPlace kPlaces[] = {
    {SDL_SCANCODE_ESCAPE, Place::Esc},
    {SDL_SCANCODE_RETURN, Place::Enter},
    {SDL_SCANCODE_KP_ENTER, Place::KeypadEnter},
    {SDL_SCANCODE_BACKSPACE, Place::Backspace},
    {SDL_SCANCODE_TAB, Place::Tab},
    {SDL_SCANCODE_F1, Place::F1},
    {SDL_SCANCODE_F2, Place::F2},
    {SDL_SCANCODE_F3, Place::F3},
    {SDL_SCANCODE_F4, Place::F4},
    {SDL_SCANCODE_F5, Place::F5},
    {SDL_SCANCODE_F6, Place::F6},
    {SDL_SCANCODE_F7, Place::F7},
    {SDL_SCANCODE_F8, Place::F8},
    {SDL_SCANCODE_F9, Place::F9},
    {SDL_SCANCODE_F10, Place::F10},
    {SDL_SCANCODE_F11, Place::F11},
    {SDL_SCANCODE_F12, Place::F12},
    {SDL_SCANCODE_UP, Place::Up},
    {SDL_SCANCODE_DOWN, Place::Down},
    {SDL_SCANCODE_LEFT, Place::Left},
    {SDL_SCANCODE_RIGHT, Place::Right},
    {SDL_SCANCODE_HOME, Place::Home},
    {SDL_SCANCODE_END, Place::End},
    {SDL_SCANCODE_PAGEUP, Place::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Place::PageDown},
    {SDL_SCANCODE_INSERT, Place::Insert},
    {SDL_SCANCODE_DELETE, Place::Delete},
    {SDL_SCANCODE_KP_0, Place::Keypad0},
    {SDL_SCANCODE_KP_1, Place::Keypad1},
    {SDL_SCANCODE_KP_2, Place::Keypad2},
    {SDL_SCANCODE_KP_3, Place::Keypad3},
    {SDL_SCANCODE_KP_4, Place::Keypad4},
    {SDL_SCANCODE_KP_5, Place::Keypad5},
    {SDL_SCANCODE_KP_6, Place::Keypad6},
    {SDL_SCANCODE_KP_7, Place::Keypad7},
    {SDL_SCANCODE_KP_8, Place::Keypad8},
    {SDL_SCANCODE_KP_9, Place::Keypad9},
    {SDL_SCANCODE_KP_PERIOD, Place::KeypadDecimal},
    {SDL_SCANCODE_KP_PLUS, Place::KeypadAdd},
    {SDL_SCANCODE_KP_MINUS, Place::KeypadSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, Place::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Place::KeypadDivide},
};

constexpr Keystroke Ext(std::uint8_t code) { return Keystroke::Extended(code); }
constexpr Keystroke Plain(std::uint8_t c) { return Keystroke::Plain(c); }

// Relies on SDL numbering the letter scancodes A to Z without gaps, as the subtraction in
// MapKeyDown does too.
bool IsLetterPosition(SDL_Scancode s) { return s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z; }

KeyDownResult KeyResult(Keystroke k, char echo = 0) { return {KeyDownResult::Action::Key, k, echo}; }

}  // namespace

KeyDownResult MapKeyDown(const KeyDownEvent& e) {
  const bool alt = (e.mod & KMOD_ALT) != 0;
  const bool ctrl = (e.mod & KMOD_CTRL) != 0;
  const bool num_lock = (e.mod & KMOD_NUM) != 0;

  // Has to come before the table search: both Enter keys are in kPlaces and would come back as
  // ordinary keystrokes.
  if (alt && (e.scancode == SDL_SCANCODE_RETURN || e.scancode == SDL_SCANCODE_KP_ENTER)) {
    // Held down, it would flip the window back and forth.
    return {e.repeat ? KeyDownResult::Action::Nothing : KeyDownResult::Action::ToggleFullscreen, {}, 0};
  }
  for (const ScanPlace& p : kPlaces) {
    if (p.scancode != e.scancode) continue;
    // Whatever we make of a keypad key, the text SDL may send for it is the same key.
    const char echo = pc::PlaceText(p.place);
    if (const std::optional<Keystroke> k = pc::PlaceKeystroke(p.place, num_lock)) return KeyResult(*k, echo);
    return {KeyDownResult::Action::Nothing, {}, echo};
  }
  if (IsLetterPosition(e.scancode)) {
    // The letter a US layout has at this position: the Q key lies 16 after A, giving 'q'.
    const char place = static_cast<char>('a' + (e.scancode - SDL_SCANCODE_A));
    // Tested before Ctrl, so a letter with both held counts as an Alt key.
    if (alt) return KeyResult(Ext(pc::LetterScanCode(place)));
    if (ctrl) {
      // The layout's letter where there is one, else the key's place.
      const bool letter = e.keycode >= SDLK_a && e.keycode <= SDLK_z;
      // On a French layout the key at the Q position has keycode 'a' and gives Ctrl+A; a Cyrillic
      // keycode is outside a to z, so the same key gives Ctrl+Q.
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
    // A leftover expectation would swallow real typing. Keypad 5 that sends no text leaves '5'
    // waiting; the top-row 5 clears it here, so its own text still gets through.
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
      // Text that doesn't match the front shows the expectations are out of step, so all are
      // dropped and this character counts as typed.
      expected_echo_.clear();
      rest.push_back(c);
    }
  }
  // Filtering follows the striking off, so an expected character is used up even when Alt or Ctrl
  // suppresses the text.
  for (char c : MapTextInput(rest, last_mod_)) out.keys.push_back(Plain(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace pipelink
