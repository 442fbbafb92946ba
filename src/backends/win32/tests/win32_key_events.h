// Windows key messages as a test writes them: the key table's tests and the
// tests that hold it up against the other machines' tables.
#pragma once

#include <cstdint>

#include "backends/win32/win32_keys.h"
#include "platform/pc_keys.h"

namespace pipelink::win32_test {

struct Mods {
  bool alt = false, ctrl = false, num_lock = false, repeat = false;
};
inline constexpr Mods kAlt{.alt = true};
inline constexpr Mods kCtrl{.ctrl = true};
inline constexpr Mods kNum{.num_lock = true};
inline constexpr Mods kAltGr{.alt = true, .ctrl = true};

// Set-1 scan codes of a few places, as a PC keyboard sends them.
inline constexpr std::uint8_t kScanEsc = 0x01, kScanEnter = 0x1c, kScanSpace = 0x39, kScanF4 = 0x3e,
                              kScan8 = 0x09;

inline WinKeyDown Key(std::uint16_t code, std::uint8_t scan, bool extended, Mods m = {}) {
  return {code, scan, extended, m.repeat, m.alt, m.ctrl, m.num_lock};
}
inline WinKeyDown Letter(char upper, Mods m = {}) {
  return Key(vk::Letter(upper), pc::LetterScanCode(upper), false, m);
}

}  // namespace pipelink::win32_test
