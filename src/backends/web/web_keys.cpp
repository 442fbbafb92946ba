#include "backends/web/web_keys.h"

#include "platform/pc_keys.h"

namespace pipelink {

namespace {

constexpr Keystroke Plain(std::uint8_t c) { return {c, 0, false}; }
constexpr Keystroke Ext(std::uint8_t code) { return {0, code, true}; }

struct PlaceKey {
  std::string_view code;
  Keystroke key;
};

// Keys that mean the same on every layout, by place.
constexpr PlaceKey kFixedKeys[] = {
    {"Escape", Plain(pc::kEsc)},
    {"Enter", Plain(pc::kEnter)},
    {"NumpadEnter", Plain(pc::kEnter)},
    {"Backspace", Plain(pc::kBackspace)},
    {"Tab", Plain(pc::kTab)},
    {"F1", Ext(pc::FunctionKey(1))},
    {"F2", Ext(pc::FunctionKey(2))},
    {"F3", Ext(pc::FunctionKey(3))},
    {"F4", Ext(pc::FunctionKey(4))},
    {"F5", Ext(pc::FunctionKey(5))},
    {"F6", Ext(pc::FunctionKey(6))},
    {"F7", Ext(pc::FunctionKey(7))},
    {"F8", Ext(pc::FunctionKey(8))},
    {"F9", Ext(pc::FunctionKey(9))},
    {"F10", Ext(pc::FunctionKey(10))},
    {"F11", Ext(pc::FunctionKey(11))},
    {"F12", Ext(pc::FunctionKey(12))},
    {"ArrowUp", Ext(pc::kUp)},
    {"ArrowDown", Ext(pc::kDown)},
    {"ArrowLeft", Ext(pc::kLeft)},
    {"ArrowRight", Ext(pc::kRight)},
    {"Home", Ext(pc::kHome)},
    {"End", Ext(pc::kEnd)},
    {"PageUp", Ext(pc::kPgUp)},
    {"PageDown", Ext(pc::kPgDn)},
    {"Insert", Ext(pc::kIns)},
    {"Delete", Ext(pc::kDel)},
};

// The keypad: its character with Num Lock on, its cursor key with it off
// (0: keypad 5 has none). The browser tells which by the key's meaning: a
// digit, or the name of the cursor key.
struct KeypadKey {
  std::string_view code;
  char text;
  std::uint8_t cursor;
};
constexpr KeypadKey kKeypad[] = {
    {"Numpad7", '7', pc::kHome},
    {"Numpad8", '8', pc::kUp},
    {"Numpad9", '9', pc::kPgUp},
    {"Numpad4", '4', pc::kLeft},
    {"Numpad5", '5', 0},
    {"Numpad6", '6', pc::kRight},
    {"Numpad1", '1', pc::kEnd},
    {"Numpad2", '2', pc::kDown},
    {"Numpad3", '3', pc::kPgDn},
    {"Numpad0", '0', pc::kIns},
    {"NumpadDecimal", '.', pc::kDel},
};

// Keypad operators type their character whatever Num Lock says.
constexpr PlaceKey kKeypadOperators[] = {
    {"NumpadAdd", Plain('+')},
    {"NumpadSubtract", Plain('-')},
    {"NumpadMultiply", Plain('*')},
    {"NumpadDivide", Plain('/')},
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
  for (const PlaceKey& f : kFixedKeys)
    if (f.code == e.code) return Mapped(f.key);
  for (const KeypadKey& k : kKeypad) {
    if (k.code != e.code) continue;
    const char typed = TypedCharacter(e.key);
    // Some layouts type a comma on the keypad's decimal key.
    if (typed == k.text || (k.text == '.' && typed == ','))
      return Mapped(Plain(static_cast<std::uint8_t>(k.text)));
    if (k.cursor == 0) return {};
    return Mapped(Ext(k.cursor));
  }
  for (const PlaceKey& k : kKeypadOperators)
    if (k.code == e.code) return Mapped(k.key);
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
