// The Windows key table, checked here without Windows: against the cases a
// player meets (tests/backends holds it up against the other tables).
#include "backends/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/win32/tests/win32_key_events.h"
#include "platform/pc_keys.h"

namespace pipelink {
namespace {

using Action = WinKeyResult::Action;

using namespace win32_test;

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

}  // namespace
}  // namespace pipelink
