#include "backends/web/web_keys.h"

#include <optional>

#include "platform/pc_keys.h"

namespace pipelink {

namespace {

using pc::Place;

constexpr Keystroke Plain(std::uint8_t c) { return Keystroke::Plain(c); }
constexpr Keystroke Ext(std::uint8_t code) { return Keystroke::Extended(code); }

// The keys that mean the same on every layout, by place. The browser tells
// a keypad key's character from its cursor key by the key's meaning: a
// digit, or the name of the cursor key.
struct CodePlace {
  std::string_view code;
  Place place;
};
constexpr CodePlace kPlaces[] = {
    {"Escape", Place::Esc},
    {"Enter", Place::Enter},
    {"NumpadEnter", Place::KeypadEnter},
    {"Backspace", Place::Backspace},
    {"Tab", Place::Tab},
    {"F1", Place::F1},
    {"F2", Place::F2},
    {"F3", Place::F3},
    {"F4", Place::F4},
    {"F5", Place::F5},
    {"F6", Place::F6},
    {"F7", Place::F7},
    {"F8", Place::F8},
    {"F9", Place::F9},
    {"F10", Place::F10},
    {"F11", Place::F11},
    {"F12", Place::F12},
    {"ArrowUp", Place::Up},
    {"ArrowDown", Place::Down},
    {"ArrowLeft", Place::Left},
    {"ArrowRight", Place::Right},
    {"Home", Place::Home},
    {"End", Place::End},
    {"PageUp", Place::PageUp},
    {"PageDown", Place::PageDown},
    {"Insert", Place::Insert},
    {"Delete", Place::Delete},
    {"Numpad0", Place::Keypad0},
    {"Numpad1", Place::Keypad1},
    {"Numpad2", Place::Keypad2},
    {"Numpad3", Place::Keypad3},
    {"Numpad4", Place::Keypad4},
    {"Numpad5", Place::Keypad5},
    {"Numpad6", Place::Keypad6},
    {"Numpad7", Place::Keypad7},
    {"Numpad8", Place::Keypad8},
    {"Numpad9", Place::Keypad9},
    {"NumpadDecimal", Place::KeypadDecimal},
    {"NumpadAdd", Place::KeypadAdd},
    {"NumpadSubtract", Place::KeypadSubtract},
    {"NumpadMultiply", Place::KeypadMultiply},
    {"NumpadDivide", Place::KeypadDivide},
};

// Shown by the browser whatever the page does with them: its full screen
// and its developer tools.
constexpr std::string_view kBrowserKeeps[] = {"F11", "F12"};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letter of a letter key's place ("KeyQ" gives 'q'), or 0.
char PlaceLetter(std::string_view code) {
  if (code.size() != 4 || code.substr(0, 3) != "Key") return 0;
  const char c = code[3];
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : 0;
}

// The character a key types on the layout, when it is one printable ASCII
// character; 0 for names ("Dead", "Shift") and anything beyond ASCII.
char TypedCharacter(std::string_view key) {
  if (key.size() != 1) return 0;
  const auto c = static_cast<unsigned char>(key[0]);
  return c >= 32 && c < 127 ? key[0] : 0;
}

DomKeyResult Mapped(Keystroke k) { return {DomKeyResult::Action::Key, k, false}; }

DomKeyResult MapUnguarded(const DomKeyEvent& e) {
  if (e.alt && (e.code == "Enter" || e.code == "NumpadEnter")) {
    // Held down, it would flip the page back and forth.
    return {e.repeat ? DomKeyResult::Action::Nothing : DomKeyResult::Action::ToggleFullscreen, {}, false};
  }
  for (const CodePlace& p : kPlaces) {
    if (p.code != e.code) continue;
    const char typed = TypedCharacter(e.key);
    const char text = pc::PlaceText(p.place);
    // Some layouts type a comma on the keypad's decimal key.
    const bool digits = text != 0 && (typed == text || (text == '.' && typed == ','));
    if (const std::optional<Keystroke> k = pc::PlaceKeystroke(p.place, digits)) return Mapped(*k);
    return {};
  }
  if (const char place = PlaceLetter(e.code); place != 0) {
    if (e.alt) return Mapped(Ext(pc::LetterScanCode(place)));
    if (e.ctrl) {
      // The layout's letter where there is one, else the key's place.
      const char typed = TypedCharacter(e.key);
      return Mapped(Plain(pc::CtrlLetter(IsAsciiLetter(typed) ? typed : place)));
    }
  }
  if (e.alt || e.ctrl) return {};
  if (const char typed = TypedCharacter(e.key); typed != 0)
    return Mapped(Plain(static_cast<std::uint8_t>(typed)));
  return {};
}

}  // namespace

DomKeyResult MapDomKey(const DomKeyEvent& e) {
  // Meta belongs to the system and the browser (Cmd+Q, Cmd+W, the Windows key).
  if (e.meta) return {};
  DomKeyResult r = MapUnguarded(e);
  if (r.action == DomKeyResult::Action::Nothing) return r;
  // With Ctrl held the browser keeps its shortcuts (reload, zoom, new tab);
  // the game has no use for them and the player would miss them.
  r.prevent_default = !e.ctrl;
  for (std::string_view kept : kBrowserKeeps)
    if (e.code == kept) r.prevent_default = false;
  return r;
}

}  // namespace pipelink
