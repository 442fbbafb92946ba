// From Windows keyboard messages to PC keystrokes. A pure table over what a
// key-down message carries, so it builds and is checked on any machine.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace pipelink {

// One WM_KEYDOWN or WM_SYSKEYDOWN, with the modifiers held as it came.
struct WinKeyDown {
  std::uint16_t vk = 0;   // the virtual-key code: the layout's meaning
  std::uint8_t scan = 0;  // the scan code (bits 16..23 of lParam): the key's place
  bool extended = false;  // bit 24: the grey keys beside the keypad, keypad Enter and /
  bool repeat = false;    // bit 30: the key was already down
  bool alt = false;
  bool ctrl = false;
  bool num_lock = false;
};

struct WinKeyResult {
  enum class Action {
    Nothing,           // swallowed
    Key,               // key is the keystroke
    ToggleFullscreen,  // Alt+Enter
    Type,              // the layout types it: the character comes as WM_CHAR
    System,            // the system's own (Alt+F4 closes, Alt+Space opens the window menu)
  };
  Action action = Action::Nothing;
  Keystroke key{};
};

WinKeyResult MapWinKeyDown(const WinKeyDown& e);

// A WM_CHAR's UTF-16 unit as a keystroke: printable ASCII only.
std::optional<Keystroke> MapWinChar(std::uint32_t unit);

// The virtual-key codes the table and the window use, as Windows numbers them.
namespace vk {
inline constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kClear = 0x0c, kReturn = 0x0d, kShift = 0x10,
                               kControl = 0x11, kMenu = 0x12, kEscape = 0x1b, kSpace = 0x20, kPrior = 0x21,
                               kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
                               kRight = 0x27, kDown = 0x28, kInsert = 0x2d, kDelete = 0x2e, kNumpad0 = 0x60,
                               kMultiply = 0x6a, kAdd = 0x6b, kSubtract = 0x6d, kDecimal = 0x6e,
                               kDivide = 0x6f, kF1 = 0x70, kF4 = 0x73, kF12 = 0x7b, kNumLock = 0x90;
constexpr std::uint16_t Letter(char upper) { return static_cast<std::uint16_t>(upper); }  // 'A'..'Z'
constexpr std::uint16_t Digit(char d) { return static_cast<std::uint16_t>(d); }           // '0'..'9'
}  // namespace vk

}  // namespace pipelink
