// The three key tables side by side: one key gives the same keystroke on
// every machine, or none on every machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/keymap.h"
#include "backends/web/web_keys.h"
#include "backends/win32/tests/win32_key_events.h"
#include "backends/win32/win32_keys.h"
#include "platform/pc_keys.h"

namespace pipelink {
namespace {

namespace page {
using Action = DomKeyResult::Action;
struct Mods {
  bool alt = false, ctrl = false, meta = false, repeat = false;
};

DomKeyEvent Dom(std::string_view code, std::string_view key, Mods m = {}) {
  return {code, key, m.alt, m.ctrl, m.meta, m.repeat};
}

constexpr Mods kAlt{.alt = true};
constexpr Mods kCtrl{.ctrl = true};

// The page and the window hand the game the same codes for the same key.
TEST(KeyTables, ThePageAgreesWithTheWindow) {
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

}  // namespace page

namespace windows {
using Action = WinKeyResult::Action;
using namespace win32_test;

// One key on all three machines: the Windows message, SDL's event, the
// page's event. Where each gives a keystroke, it is the same one; where one
// gives none, none does.
struct SameKey {
  std::string name;
  WinKeyDown win;
  KeyDownEvent sdl;
  std::string code, key;  // the page's names for it
  Mods mods;
};

std::vector<SameKey> AllKeys() {
  std::vector<SameKey> keys = {
      {"Esc", Key(vk::kEscape, kScanEsc, false), {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, "Escape", "Escape", {}},
      {"Enter",
       Key(vk::kReturn, kScanEnter, false),
       {SDL_SCANCODE_RETURN, SDLK_RETURN},
       "Enter",
       "Enter",
       {}},
      {"keypad Enter",
       Key(vk::kReturn, kScanEnter, true),
       {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
       "NumpadEnter",
       "Enter",
       {}},
      {"Backspace",
       Key(vk::kBack, 0x0e, false),
       {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
       "Backspace",
       "Backspace",
       {}},
      {"Tab", Key(vk::kTab, 0x0f, false), {SDL_SCANCODE_TAB, SDLK_TAB}, "Tab", "Tab", {}},
  };
  struct Grey {
    const char* name;
    std::uint16_t vk;
    std::uint8_t scan;
    SDL_Scancode sdl;
  };
  const Grey grey[] = {
      {"ArrowUp", vk::kUp, 0x48, SDL_SCANCODE_UP},
      {"ArrowDown", vk::kDown, 0x50, SDL_SCANCODE_DOWN},
      {"ArrowLeft", vk::kLeft, 0x4b, SDL_SCANCODE_LEFT},
      {"ArrowRight", vk::kRight, 0x4d, SDL_SCANCODE_RIGHT},
      {"Home", vk::kHome, 0x47, SDL_SCANCODE_HOME},
      {"End", vk::kEnd, 0x4f, SDL_SCANCODE_END},
      {"PageUp", vk::kPrior, 0x49, SDL_SCANCODE_PAGEUP},
      {"PageDown", vk::kNext, 0x51, SDL_SCANCODE_PAGEDOWN},
      {"Insert", vk::kInsert, 0x52, SDL_SCANCODE_INSERT},
      {"Delete", vk::kDelete, 0x53, SDL_SCANCODE_DELETE},
  };
  for (const Grey& g : grey)
    for (Mods m : {Mods{}, kNum})
      keys.push_back({g.name, Key(g.vk, g.scan, true, m), {g.sdl}, g.name, g.name, m});

  const char* const function_keys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                       "F7", "F8", "F9", "F10", "F11", "F12"};
  const std::uint8_t function_scans[] = {0x3b, 0x3c, 0x3d, 0x3e, 0x3f, 0x40,
                                         0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
  for (int n = 1; n <= 12; ++n) {
    const auto sdl = static_cast<SDL_Scancode>(n <= 10 ? SDL_SCANCODE_F1 + n - 1 : SDL_SCANCODE_F11 + n - 11);
    const char* name = function_keys[n - 1];
    keys.push_back({name,
                    Key(static_cast<std::uint16_t>(vk::kF1 + n - 1), function_scans[n - 1], false),
                    {sdl},
                    name,
                    name,
                    {}});
  }

  struct Keypad {
    const char* code;
    const char* digit;
    const char* cursor;
    std::uint16_t digit_vk, cursor_vk;
    std::uint8_t scan;
    SDL_Scancode sdl;
  };
  const Keypad keypad[] = {
      {"Numpad0", "0", "Insert", vk::kNumpad0 + 0, vk::kInsert, 0x52, SDL_SCANCODE_KP_0},
      {"Numpad1", "1", "End", vk::kNumpad0 + 1, vk::kEnd, 0x4f, SDL_SCANCODE_KP_1},
      {"Numpad2", "2", "ArrowDown", vk::kNumpad0 + 2, vk::kDown, 0x50, SDL_SCANCODE_KP_2},
      {"Numpad3", "3", "PageDown", vk::kNumpad0 + 3, vk::kNext, 0x51, SDL_SCANCODE_KP_3},
      {"Numpad4", "4", "ArrowLeft", vk::kNumpad0 + 4, vk::kLeft, 0x4b, SDL_SCANCODE_KP_4},
      {"Numpad5", "5", "Clear", vk::kNumpad0 + 5, vk::kClear, 0x4c, SDL_SCANCODE_KP_5},
      {"Numpad6", "6", "ArrowRight", vk::kNumpad0 + 6, vk::kRight, 0x4d, SDL_SCANCODE_KP_6},
      {"Numpad7", "7", "Home", vk::kNumpad0 + 7, vk::kHome, 0x47, SDL_SCANCODE_KP_7},
      {"Numpad8", "8", "ArrowUp", vk::kNumpad0 + 8, vk::kUp, 0x48, SDL_SCANCODE_KP_8},
      {"Numpad9", "9", "PageUp", vk::kNumpad0 + 9, vk::kPrior, 0x49, SDL_SCANCODE_KP_9},
      {"NumpadDecimal", ".", "Delete", vk::kDecimal, vk::kDelete, 0x53, SDL_SCANCODE_KP_PERIOD},
  };
  for (const Keypad& k : keypad) {
    const std::string name = k.code;
    keys.push_back({name + " Num Lock on",
                    Key(k.digit_vk, k.scan, false, kNum),
                    {k.sdl, SDLK_UNKNOWN, KMOD_NUM},
                    k.code,
                    k.digit,
                    kNum});
    keys.push_back({name + " Num Lock off", Key(k.cursor_vk, k.scan, false), {k.sdl}, k.code, k.cursor, {}});
  }
  struct Operator {
    const char* code;
    const char* text;
    std::uint16_t vk;
    std::uint8_t scan;
    bool extended;
    SDL_Scancode sdl;
  };
  const Operator operators[] = {
      {"NumpadAdd", "+", vk::kAdd, 0x4e, false, SDL_SCANCODE_KP_PLUS},
      {"NumpadSubtract", "-", vk::kSubtract, 0x4a, false, SDL_SCANCODE_KP_MINUS},
      {"NumpadMultiply", "*", vk::kMultiply, 0x37, false, SDL_SCANCODE_KP_MULTIPLY},
      {"NumpadDivide", "/", vk::kDivide, 0x35, true, SDL_SCANCODE_KP_DIVIDE},
  };
  for (const Operator& o : operators)
    for (Mods m : {Mods{}, kNum})
      keys.push_back({o.code, Key(o.vk, o.scan, o.extended, m), {o.sdl}, o.code, o.text, m});

  for (char c = 'A'; c <= 'Z'; ++c) {
    const auto sdl_scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A'));
    const auto sdl_keycode = static_cast<SDL_Keycode>(SDLK_a + (c - 'A'));
    const std::string code = std::string("Key") + c;
    const std::string letter(1, static_cast<char>(c - 'A' + 'a'));
    keys.push_back(
        {"Alt+" + code, Letter(c, kAlt), {sdl_scancode, sdl_keycode, KMOD_LALT}, code, letter, kAlt});
    keys.push_back(
        {"Ctrl+" + code, Letter(c, kCtrl), {sdl_scancode, sdl_keycode, KMOD_LCTRL}, code, letter, kCtrl});
    keys.push_back({"Ctrl+" + code + " held",
                    Letter(c, {.ctrl = true, .repeat = true}),
                    {sdl_scancode, sdl_keycode, KMOD_LCTRL, true},
                    code,
                    letter,
                    {.ctrl = true, .repeat = true}});
  }
  return keys;
}

TEST(KeyTables, WindowsAgreesWithTheWindowAndThePage) {
  for (const SameKey& k : AllKeys()) {
    const WinKeyResult win = MapWinKeyDown(k.win);
    const KeyDownResult sdl = MapKeyDown(k.sdl);
    const DomKeyResult web = MapDomKey({k.code, k.key, k.mods.alt, k.mods.ctrl, false, k.mods.repeat});
    const bool win_key = win.action == Action::Key;
    EXPECT_EQ(win_key, sdl.action == KeyDownResult::Action::Key) << k.name;
    EXPECT_EQ(win_key, web.action == DomKeyResult::Action::Key) << k.name;
    if (win_key && sdl.action == KeyDownResult::Action::Key) {
      EXPECT_EQ(win.key, sdl.key) << k.name;
    }
    if (win_key && web.action == DomKeyResult::Action::Key) {
      EXPECT_EQ(win.key, web.key) << k.name;
    }
  }
}

}  // namespace windows

}  // namespace
}  // namespace pipelink
