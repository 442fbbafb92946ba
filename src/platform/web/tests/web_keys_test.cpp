#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/sdl/keymap.h"

namespace pipelink {
namespace {

using Action = DomKeyResult::Action;

struct Mods {
  bool alt = false, ctrl = false, meta = false, repeat = false;
};

DomKeyEvent Dom(std::string_view code, std::string_view key, Mods m = {}) {
  return {code, key, m.alt, m.ctrl, m.meta, m.repeat};
}

// The codes ReadKey would hand out for one keydown.
std::vector<int> CodesOf(const DomKeyEvent& e) {
  const DomKeyResult r = MapDomKey(e);
  if (r.action != Action::Key) return {};
  if (r.key.extended) return {0, r.key.second};
  return {r.key.first};
}

struct KeyCase {
  const char* name;
  DomKeyEvent event;
  std::vector<int> codes;
};

void ExpectCodes(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) EXPECT_EQ(CodesOf(c.event), c.codes) << c.name;
}

constexpr Mods kAlt{.alt = true};
constexpr Mods kCtrl{.ctrl = true};

TEST(WebKeys, KeysByPlace) {
  ExpectCodes({
      {"Esc", Dom("Escape", "Escape"), {27}},
      {"Enter", Dom("Enter", "Enter"), {13}},
      {"keypad Enter", Dom("NumpadEnter", "Enter"), {13}},
      {"Backspace", Dom("Backspace", "Backspace"), {8}},
      {"Tab", Dom("Tab", "Tab"), {9}},
      {"F1", Dom("F1", "F1"), {0, 59}},
      {"F8", Dom("F8", "F8"), {0, 66}},
      {"F10", Dom("F10", "F10"), {0, 68}},
      {"F11", Dom("F11", "F11"), {0, 133}},
      {"F12", Dom("F12", "F12"), {0, 134}},
      {"Up", Dom("ArrowUp", "ArrowUp"), {0, 72}},
      {"Down", Dom("ArrowDown", "ArrowDown"), {0, 80}},
      {"Left", Dom("ArrowLeft", "ArrowLeft"), {0, 75}},
      {"Right", Dom("ArrowRight", "ArrowRight"), {0, 77}},
      {"Home", Dom("Home", "Home"), {0, 71}},
      {"End", Dom("End", "End"), {0, 79}},
      {"PgUp", Dom("PageUp", "PageUp"), {0, 73}},
      {"PgDn", Dom("PageDown", "PageDown"), {0, 81}},
      {"Ins", Dom("Insert", "Insert"), {0, 82}},
      {"Del", Dom("Delete", "Delete"), {0, 83}},
      {"held arrow repeats", Dom("ArrowLeft", "ArrowLeft", {.repeat = true}), {0, 75}},
      {"Alt+Left is the cursor, not the way back", Dom("ArrowLeft", "ArrowLeft", kAlt), {0, 75}},
      {"Shift alone", Dom("ShiftLeft", "Shift"), {}},
      {"Alt alone", Dom("AltLeft", "Alt", kAlt), {}},
  });
}

TEST(WebKeys, CharactersFromTheLayout) {
  ExpectCodes({
      {"f", Dom("KeyF", "f"), {'f'}},
      {"Shift+a", Dom("KeyA", "A"), {'A'}},
      {"space", Dom("Space", " "), {' '}},
      {"plus on a US keyboard", Dom("Equal", "+"), {'+'}},
      {"minus", Dom("Minus", "-"), {'-'}},
      {"z where a German keyboard has it", Dom("KeyY", "z"), {'z'}},
      {"a where a French keyboard has it", Dom("KeyQ", "a"), {'a'}},
      {"beyond ASCII", Dom("Semicolon", "\xc3\xb6"), {}},
      {"a dead accent", Dom("BracketLeft", "Dead"), {}},
      {"unknown", Dom("", "Unidentified"), {}},
      {"Alt with a character", Dom("Equal", "+", kAlt), {}},
      {"Ctrl with a character", Dom("Minus", "-", kCtrl), {}},
  });
}

TEST(WebKeys, KeypadFollowsNumLock) {
  ExpectCodes({
      {"8 with Num Lock", Dom("Numpad8", "8"), {'8'}},
      {"8 without", Dom("Numpad8", "ArrowUp"), {0, 72}},
      {"4 without", Dom("Numpad4", "ArrowLeft"), {0, 75}},
      {"6 without", Dom("Numpad6", "ArrowRight"), {0, 77}},
      {"2 without", Dom("Numpad2", "ArrowDown"), {0, 80}},
      {"7 without", Dom("Numpad7", "Home"), {0, 71}},
      {"9 without", Dom("Numpad9", "PageUp"), {0, 73}},
      {"1 without", Dom("Numpad1", "End"), {0, 79}},
      {"3 without", Dom("Numpad3", "PageDown"), {0, 81}},
      {"0 without", Dom("Numpad0", "Insert"), {0, 82}},
      {"5 with Num Lock", Dom("Numpad5", "5"), {'5'}},
      {"5 without gives nothing", Dom("Numpad5", "Clear"), {}},
      {"decimal point", Dom("NumpadDecimal", "."), {'.'}},
      {"decimal comma", Dom("NumpadDecimal", ","), {'.'}},
      {"decimal without", Dom("NumpadDecimal", "Delete"), {0, 83}},
      {"+", Dom("NumpadAdd", "+"), {'+'}},
      {"-", Dom("NumpadSubtract", "-"), {'-'}},
      {"*", Dom("NumpadMultiply", "*"), {'*'}},
      {"/", Dom("NumpadDivide", "/"), {'/'}},
  });
}

TEST(WebKeys, AltAndCtrlLetters) {
  ExpectCodes({
      {"Alt+D", Dom("KeyD", "d", kAlt), {0, pc::kAltD}},
      {"Alt+F", Dom("KeyF", "f", kAlt), {0, pc::kAltF}},
      {"Alt+F typing a symbol (macOS Option)", Dom("KeyF", "\xc6\x92", kAlt), {0, pc::kAltF}},
      {"Alt by place on a German keyboard", Dom("KeyZ", "y", kAlt), {0, pc::LetterScanCode('z')}},
      {"Ctrl+W", Dom("KeyW", "w", kCtrl), {pc::CtrlLetter('w')}},
      {"Ctrl by the layout's letter", Dom("KeyY", "z", kCtrl), {pc::CtrlLetter('z')}},
      {"Ctrl by place on a Cyrillic layout", Dom("KeyQ", "\xd0\xb9", kCtrl), {pc::CtrlLetter('q')}},
  });
}

TEST(WebKeys, AltEnterTogglesFullScreenOnce) {
  EXPECT_EQ(MapDomKey(Dom("Enter", "Enter", kAlt)).action, Action::ToggleFullscreen);
  EXPECT_EQ(MapDomKey(Dom("NumpadEnter", "Enter", kAlt)).action, Action::ToggleFullscreen);
  EXPECT_EQ(MapDomKey(Dom("Enter", "Enter", {.alt = true, .repeat = true})).action, Action::Nothing);
  EXPECT_TRUE(MapDomKey(Dom("Enter", "Enter", kAlt)).prevent_default);
}

TEST(WebKeys, WhichKeysThePageKeepsFromTheBrowser) {
  struct Case {
    const char* name;
    DomKeyEvent event;
    bool game_gets_it;
    bool prevented;
  };
  const Case cases[] = {
      {"Space would scroll", Dom("Space", " "), true, true},
      {"arrows would scroll", Dom("ArrowDown", "ArrowDown"), true, true},
      {"PgDn would scroll", Dom("PageDown", "PageDown"), true, true},
      {"F5 would reload", Dom("F5", "F5"), true, true},
      {"F1 would open help", Dom("F1", "F1"), true, true},
      {"Backspace could go back", Dom("Backspace", "Backspace"), true, true},
      {"Tab would move the focus", Dom("Tab", "Tab"), true, true},
      {"slash would open quick find", Dom("Slash", "/"), true, true},
      {"Alt+Left would go back", Dom("ArrowLeft", "ArrowLeft", kAlt), true, true},
      {"Alt+F would open the menu", Dom("KeyF", "f", kAlt), true, true},
      {"Alt+D would go to the address bar", Dom("KeyD", "d", kAlt), true, true},
      {"F11 stays the browser's full screen", Dom("F11", "F11"), true, false},
      {"F12 stays the developer tools", Dom("F12", "F12"), true, false},
      {"Ctrl+W closes the tab", Dom("KeyW", "w", kCtrl), true, false},
      {"Ctrl+R reloads", Dom("KeyR", "r", kCtrl), true, false},
      {"Ctrl+plus zooms the page", Dom("Equal", "+", kCtrl), false, false},
      {"Alt+1 switches tabs", Dom("Digit1", "1", kAlt), false, false},
      {"Meta+W", Dom("KeyW", "w", {.meta = true}), false, false},
      {"Meta+arrow", Dom("ArrowLeft", "ArrowLeft", {.meta = true}), false, false},
  };
  for (const Case& c : cases) {
    const DomKeyResult r = MapDomKey(c.event);
    EXPECT_EQ(r.action == Action::Key, c.game_gets_it) << c.name;
    EXPECT_EQ(r.prevent_default, c.prevented) << c.name;
  }
}

// The page and the window hand the game the same codes for the same key.
TEST(WebKeys, AgreeWithTheWindow) {
  struct Pair {
    DomKeyEvent dom;
    KeyDownEvent sdl;
  };
  std::vector<Pair> pairs = {
      {Dom("Escape", "Escape"), {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}},
      {Dom("Enter", "Enter"), {SDL_SCANCODE_RETURN, SDLK_RETURN}},
      {Dom("NumpadEnter", "Enter"), {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER}},
      {Dom("Backspace", "Backspace"), {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}},
      {Dom("Tab", "Tab"), {SDL_SCANCODE_TAB, SDLK_TAB}},
      {Dom("ArrowUp", "ArrowUp"), {SDL_SCANCODE_UP, SDLK_UP}},
      {Dom("ArrowDown", "ArrowDown"), {SDL_SCANCODE_DOWN, SDLK_DOWN}},
      {Dom("ArrowLeft", "ArrowLeft"), {SDL_SCANCODE_LEFT, SDLK_LEFT}},
      {Dom("ArrowRight", "ArrowRight"), {SDL_SCANCODE_RIGHT, SDLK_RIGHT}},
      {Dom("Home", "Home"), {SDL_SCANCODE_HOME, SDLK_HOME}},
      {Dom("End", "End"), {SDL_SCANCODE_END, SDLK_END}},
      {Dom("PageUp", "PageUp"), {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP}},
      {Dom("PageDown", "PageDown"), {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN}},
      {Dom("Insert", "Insert"), {SDL_SCANCODE_INSERT, SDLK_INSERT}},
      {Dom("Delete", "Delete"), {SDL_SCANCODE_DELETE, SDLK_DELETE}},
      {Dom("NumpadAdd", "+"), {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS}},
      {Dom("NumpadSubtract", "-"), {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS}},
      {Dom("NumpadMultiply", "*"), {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY}},
      {Dom("NumpadDivide", "/"), {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE}},
  };
  constexpr const char* kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                           "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int n = 1; n <= 12; ++n) {
    const auto scancode =
        static_cast<SDL_Scancode>(n <= 10 ? SDL_SCANCODE_F1 + n - 1 : SDL_SCANCODE_F11 + n - 11);
    pairs.push_back({Dom(kFunctionKeys[n - 1], kFunctionKeys[n - 1]), {scancode, SDLK_UNKNOWN}});
  }
  struct Keypad {
    const char* code;
    const char* digit;
    const char* cursor;
    SDL_Scancode scancode;
  };
  const Keypad keypad[] = {
      {"Numpad0", "0", "Insert", SDL_SCANCODE_KP_0},
      {"Numpad1", "1", "End", SDL_SCANCODE_KP_1},
      {"Numpad2", "2", "ArrowDown", SDL_SCANCODE_KP_2},
      {"Numpad3", "3", "PageDown", SDL_SCANCODE_KP_3},
      {"Numpad4", "4", "ArrowLeft", SDL_SCANCODE_KP_4},
      {"Numpad5", "5", "Clear", SDL_SCANCODE_KP_5},
      {"Numpad6", "6", "ArrowRight", SDL_SCANCODE_KP_6},
      {"Numpad7", "7", "Home", SDL_SCANCODE_KP_7},
      {"Numpad8", "8", "ArrowUp", SDL_SCANCODE_KP_8},
      {"Numpad9", "9", "PageUp", SDL_SCANCODE_KP_9},
      {"NumpadDecimal", ".", "Delete", SDL_SCANCODE_KP_PERIOD},
  };
  for (const Keypad& k : keypad) {
    pairs.push_back({Dom(k.code, k.digit), {k.scancode, SDLK_UNKNOWN, KMOD_NUM}});
    pairs.push_back({Dom(k.code, k.cursor), {k.scancode, SDLK_UNKNOWN, KMOD_NONE}});
  }
  // Each letter key's code and what it types, side by side: "KeyA" "a".
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c)
    letters.push_back(std::string("Key") + c + static_cast<char>(c - 'A' + 'a'));
  for (int i = 0; i < 26; ++i) {
    const std::string_view code = std::string_view(letters[i]).substr(0, 4);
    const std::string_view letter = std::string_view(letters[i]).substr(4, 1);
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
    const auto keycode = static_cast<SDL_Keycode>(SDLK_a + i);
    pairs.push_back({Dom(code, letter, kAlt), {scancode, keycode, KMOD_LALT}});
    pairs.push_back({Dom(code, letter, kCtrl), {scancode, keycode, KMOD_LCTRL}});
  }

  for (const Pair& p : pairs) {
    const DomKeyResult web = MapDomKey(p.dom);
    const KeyDownResult window = MapKeyDown(p.sdl);
    const bool web_key = web.action == Action::Key;
    const bool window_key = window.action == KeyDownResult::Action::Key;
    EXPECT_EQ(web_key, window_key) << p.dom.code << " " << p.dom.key;
    if (web_key && window_key) {
      EXPECT_EQ(web.key, window.key) << p.dom.code << " " << p.dom.key;
    }
  }
}

}  // namespace
}  // namespace pipelink
