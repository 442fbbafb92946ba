#include "backends/win32/win32_keys.h"

#include "platform/pc_keys.h"

namespace pipelink {

namespace {

using pc::Place;

constexpr Keystroke Plain(std::uint8_t c) { return Keystroke::Plain(c); }
constexpr Keystroke Ext(std::uint8_t code) { return Keystroke::Extended(code); }

// The keys that mean the same on every layout. Windows names a keypad key
// by its digit while Num Lock is on and Shift is not held, and by its cursor
// key otherwise (keypad 5 then being Clear), always without the extended
// bit; the grey cursor keys come with it. The first match holds.
struct VkPlace {
  std::uint16_t vk;
  Place place;
  bool keypad = false;  // only without the extended bit
};
constexpr VkPlace kPlaces[] = {
    {vk::kNumpad0 + 0, Place::Keypad0, true},
    {vk::kInsert, Place::Keypad0, true},
    {vk::kNumpad0 + 1, Place::Keypad1, true},
    {vk::kEnd, Place::Keypad1, true},
    {vk::kNumpad0 + 2, Place::Keypad2, true},
    {vk::kDown, Place::Keypad2, true},
    {vk::kNumpad0 + 3, Place::Keypad3, true},
    {vk::kNext, Place::Keypad3, true},
    {vk::kNumpad0 + 4, Place::Keypad4, true},
    {vk::kLeft, Place::Keypad4, true},
    {vk::kNumpad0 + 5, Place::Keypad5, true},
    {vk::kClear, Place::Keypad5, true},
    {vk::kNumpad0 + 6, Place::Keypad6, true},
    {vk::kRight, Place::Keypad6, true},
    {vk::kNumpad0 + 7, Place::Keypad7, true},
    {vk::kHome, Place::Keypad7, true},
    {vk::kNumpad0 + 8, Place::Keypad8, true},
    {vk::kUp, Place::Keypad8, true},
    {vk::kNumpad0 + 9, Place::Keypad9, true},
    {vk::kPrior, Place::Keypad9, true},
    {vk::kDecimal, Place::KeypadDecimal, true},
    {vk::kDelete, Place::KeypadDecimal, true},
    {vk::kEscape, Place::Esc},
    {vk::kReturn, Place::Enter},  // keypad Enter too: the same keystroke
    {vk::kBack, Place::Backspace},
    {vk::kTab, Place::Tab},
    {vk::kF1 + 0, Place::F1},
    {vk::kF1 + 1, Place::F2},
    {vk::kF1 + 2, Place::F3},
    {vk::kF1 + 3, Place::F4},
    {vk::kF1 + 4, Place::F5},
    {vk::kF1 + 5, Place::F6},
    {vk::kF1 + 6, Place::F7},
    {vk::kF1 + 7, Place::F8},
    {vk::kF1 + 8, Place::F9},
    {vk::kF1 + 9, Place::F10},
    {vk::kF1 + 10, Place::F11},
    {vk::kF1 + 11, Place::F12},
    {vk::kUp, Place::Up},
    {vk::kDown, Place::Down},
    {vk::kLeft, Place::Left},
    {vk::kRight, Place::Right},
    {vk::kHome, Place::Home},
    {vk::kEnd, Place::End},
    {vk::kPrior, Place::PageUp},
    {vk::kNext, Place::PageDown},
    {vk::kInsert, Place::Insert},
    {vk::kDelete, Place::Delete},
    {vk::kAdd, Place::KeypadAdd},
    {vk::kSubtract, Place::KeypadSubtract},
    {vk::kMultiply, Place::KeypadMultiply},
    {vk::kDivide, Place::KeypadDivide},
};

// The letter whose key sits at this scan code, or 0.
char PlaceLetter(std::uint8_t scan) {
  for (char c = 'a'; c <= 'z'; ++c)
    if (pc::LetterScanCode(c) == scan) return c;
  return 0;
}

WinKeyResult Mapped(Keystroke k) { return {WinKeyResult::Action::Key, k}; }

}  // namespace

WinKeyResult MapWinKeyDown(const WinKeyDown& e) {
  using Action = WinKeyResult::Action;
  // Right Alt on many layouts is AltGr, which Windows reports as Ctrl and
  // Alt together: the layout's third characters (@, [, {) are typed with it.
  const bool alt_gr = e.alt && e.ctrl;

  if (e.alt && e.vk == vk::kReturn) {
    // Held down, it would flip the window back and forth.
    return {e.repeat ? Action::Nothing : Action::ToggleFullscreen, {}};
  }
  if (e.alt && !e.ctrl && e.vk == vk::kF4) return {Action::System, {}};
  for (const VkPlace& p : kPlaces) {
    if (p.vk != e.vk || (p.keypad && e.extended)) continue;
    if (const std::optional<Keystroke> k = pc::PlaceKeystroke(p.place, e.num_lock)) return Mapped(*k);
    return {};
  }
  if (const char place = PlaceLetter(e.scan); place != 0 && !alt_gr) {
    if (e.alt) return Mapped(Ext(pc::LetterScanCode(place)));
    if (e.ctrl) {
      // The layout's letter where there is one, else the key's place.
      const bool letter = e.vk >= vk::Letter('A') && e.vk <= vk::Letter('Z');
      return Mapped(Plain(pc::CtrlLetter(letter ? static_cast<char>(e.vk) : place)));
    }
  }
  switch (e.vk) {
    case vk::kShift:
    case vk::kControl:
    case vk::kMenu:
    case vk::kNumLock:
      return {};
    default:
      break;
  }
  if (alt_gr) return {Action::Type, {}};
  // With Alt the system may want it (Alt+Space, Alt+Esc); with Ctrl alone
  // nothing is typed, as on the other machines.
  if (e.alt) return {Action::System, {}};
  if (e.ctrl) return {};
  return {Action::Type, {}};
}

std::optional<Keystroke> MapWinChar(std::uint32_t unit) {
  if (unit < 32 || unit >= 127) return std::nullopt;
  return Plain(static_cast<std::uint8_t>(unit));
}

}  // namespace pipelink
