// The Windows key table, checked here without Windows: against the cases a
// player meets, and key for key against the window's and the page's tables.
#include "platform/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/sdl/keymap.h"
#include "platform/web/web_keys.h"

namespace pipelink {
namespace {

using Action = WinKeyResult::Action;

struct Mods {
  bool alt = false, ctrl = false, num_lock = false, repeat = false;
};
constexpr Mods kAlt{.alt = true};
constexpr Mods kCtrl{.ctrl = true};
constexpr Mods kNum{.num_lock = true};
constexpr Mods kAltGr{.alt = true, .ctrl = true};

// Set-1 scan codes of a few places, as a PC keyboard sends them.
constexpr std::uint8_t kScanEsc = 0x01, kScanEnter = 0x1c, kScanSpace = 0x39, kScanF4 = 0x3e, kScan8 = 0x09;

WinKeyDown Key(std::uint16_t code, std::uint8_t scan, bool extended, Mods m = {}) {
  return {code, scan, extended, m.repeat, m.alt, m.ctrl, m.num_lock};
}
WinKeyDown Letter(char upper, Mods m = {}) {
  return Key(vk::Letter(upper), pc::LetterScanCode(upper), false, m);
}

std::vector<int> CodesOf(const WinKeyResult& r) {
  if (r.action != Action::Key) return {};
  if (r.key.extended) return {0, r.key.second};
  return {r.key.first};
}

struct Case {
  const char* name;
  WinKeyDown event;
  Action action;
  std::vector<int> codes;
};

void Expect(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const WinKeyResult r = MapWinKeyDown(c.event);
    EXPECT_EQ(r.action, c.action) << c.name;
    EXPECT_EQ(CodesOf(r), c.codes) << c.name;
  }
}

TEST(WinKeys, WhatThePlayerPresses) {
  Expect({
      {"Esc", Key(vk::kEscape, kScanEsc, false), Action::Key, {27}},
      {"F1", Key(vk::kF1, 0x3b, false), Action::Key, {0, 59}},
      {"F8", Key(vk::kF1 + 7, 0x42, false), Action::Key, {0, 66}},
      {"F10, which would open the menu", Key(vk::kF1 + 9, 0x44, false), Action::Key, {0, 68}},
      {"F12", Key(vk::kF12, 0x58, false), Action::Key, {0, 134}},
      {"grey Up", Key(vk::kUp, 0x48, true), Action::Key, {0, 72}},
      {"grey Up with Num Lock on", Key(vk::kUp, 0x48, true, kNum), Action::Key, {0, 72}},
      {"repeated grey Right", Key(vk::kRight, 0x4d, true, {.repeat = true}), Action::Key, {0, 77}},
      {"keypad Enter", Key(vk::kReturn, kScanEnter, true), Action::Key, {13}},
      // The keypad by Num Lock: Windows names the key by its digit or by its
      // cursor key, Shift turning the one into the other.
      {"keypad 8, Num Lock on", Key(vk::kNumpad0 + 8, 0x48, false, kNum), Action::Key, {'8'}},
      {"keypad 8 with Shift, Num Lock on", Key(vk::kUp, 0x48, false, kNum), Action::Key, {'8'}},
      {"keypad 8, Num Lock off", Key(vk::kUp, 0x48, false), Action::Key, {0, 72}},
      {"keypad 5, Num Lock on", Key(vk::kNumpad0 + 5, 0x4c, false, kNum), Action::Key, {'5'}},
      {"keypad 5, Num Lock off", Key(vk::kClear, 0x4c, false), Action::Nothing, {}},
      {"keypad decimal, Num Lock on", Key(vk::kDecimal, 0x53, false, kNum), Action::Key, {'.'}},
      {"keypad plus", Key(vk::kAdd, 0x4e, false), Action::Key, {'+'}},
      {"keypad divide", Key(vk::kDivide, 0x35, true, kNum), Action::Key, {'/'}},
      // Alt goes by the place (AZERTY's A sits where Q is), Ctrl by the letter.
      {"Alt+D", Letter('D', kAlt), Action::Key, {0, 32}},
      {"Alt+F", Letter('F', kAlt), Action::Key, {0, 33}},
      {"Alt+place of Q on AZERTY", Key(vk::Letter('A'), 0x10, false, kAlt), Action::Key, {0, 16}},
      {"Ctrl+place of Q on AZERTY", Key(vk::Letter('A'), 0x10, false, kCtrl), Action::Key, {1}},
      {"Ctrl+D", Letter('D', kCtrl), Action::Key, {4}},
      // Printable keys come as the characters the layout types.
      {"plain D", Letter('D'), Action::Type, {}},
      {"space", Key(vk::kSpace, kScanSpace, false), Action::Type, {}},
      {"main-row 8", Key(vk::Digit('8'), kScan8, false), Action::Type, {}},
      {"AltGr+Q (@ on a German layout)", Letter('Q', kAltGr), Action::Type, {}},
      {"Ctrl+8", Key(vk::Digit('8'), kScan8, false, kCtrl), Action::Nothing, {}},
      {"Shift alone", Key(vk::kShift, 0x2a, false), Action::Nothing, {}},
      {"Alt alone", Key(vk::kMenu, 0x38, false, kAlt), Action::Nothing, {}},
      // The system keeps its own.
      {"Alt+F4", Key(vk::kF4, kScanF4, false, kAlt), Action::System, {}},
      {"Alt+Space", Key(vk::kSpace, kScanSpace, false, kAlt), Action::System, {}},
      // Held down, Alt+Enter would flip the window back and forth.
      {"Alt+Enter", Key(vk::kReturn, kScanEnter, false, kAlt), Action::ToggleFullscreen, {}},
      {"Alt+keypad Enter", Key(vk::kReturn, kScanEnter, true, kAlt), Action::ToggleFullscreen, {}},
      {"Alt+Enter held",
       Key(vk::kReturn, kScanEnter, false, {.alt = true, .repeat = true}),
       Action::Nothing,
       {}},
  });
}

TEST(WinKeys, CharactersArePrintableAsciiOnly) {
  for (std::uint32_t unit : {32u, 43u, 45u, 65u, 97u, 126u})
    EXPECT_EQ(MapWinChar(unit), Keystroke::Plain(static_cast<std::uint8_t>(unit))) << unit;
  // Control characters (Ctrl+[ types Esc), DEL, beyond ASCII, half a surrogate pair.
  for (std::uint32_t unit : {0u, 8u, 13u, 27u, 127u, 0xe9u, 0x20acu, 0xd83du})
    EXPECT_FALSE(MapWinChar(unit).has_value()) << unit;
}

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

TEST(WinKeys, AgreeWithTheWindowAndThePage) {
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

}  // namespace
}  // namespace pipelink
