#include "backends/win32/win32_keys.h"

#include "platform/pc_keys.h"

namespace pipelink {

namespace {

constexpr Keystroke Plain(std::uint8_t c) { return {c, 0, false}; }
constexpr Keystroke Ext(std::uint8_t code) { return {0, code, true}; }

struct VkKey {
  std::uint16_t vk;
  Keystroke key;
};

// Keys that mean the same on every layout. The grey cursor keys come with
// the extended bit; the same codes without it are the keypad's.
constexpr VkKey kFixedKeys[] = {
    {vk::kEscape, Plain(pc::kEsc)}, {vk::kReturn, Plain(pc::kEnter)}, {vk::kBack, Plain(pc::kBackspace)},
    {vk::kTab, Plain(pc::kTab)},    {vk::kUp, Ext(pc::kUp)},          {vk::kDown, Ext(pc::kDown)},
    {vk::kLeft, Ext(pc::kLeft)},    {vk::kRight, Ext(pc::kRight)},    {vk::kHome, Ext(pc::kHome)},
    {vk::kEnd, Ext(pc::kEnd)},      {vk::kPrior, Ext(pc::kPgUp)},     {vk::kNext, Ext(pc::kPgDn)},
    {vk::kInsert, Ext(pc::kIns)},   {vk::kDelete, Ext(pc::kDel)},
};

// The keypad: its character with Num Lock on, its cursor key with it off
// (0: keypad 5 has none). Windows names a keypad key by its digit while
// Num Lock is on and Shift is not held, and by its cursor key otherwise
// (keypad 5 then being Clear), always without the extended bit.
struct KeypadKey {
  std::uint16_t digit_vk;
  std::uint16_t cursor_vk;
  char text;
  std::uint8_t cursor;
};
constexpr KeypadKey kKeypad[] = {
    {vk::kNumpad0 + 7, vk::kHome, '7', pc::kHome},  {vk::kNumpad0 + 8, vk::kUp, '8', pc::kUp},
    {vk::kNumpad0 + 9, vk::kPrior, '9', pc::kPgUp}, {vk::kNumpad0 + 4, vk::kLeft, '4', pc::kLeft},
    {vk::kNumpad0 + 5, vk::kClear, '5', 0},         {vk::kNumpad0 + 6, vk::kRight, '6', pc::kRight},
    {vk::kNumpad0 + 1, vk::kEnd, '1', pc::kEnd},    {vk::kNumpad0 + 2, vk::kDown, '2', pc::kDown},
    {vk::kNumpad0 + 3, vk::kNext, '3', pc::kPgDn},  {vk::kNumpad0 + 0, vk::kInsert, '0', pc::kIns},
    {vk::kDecimal, vk::kDelete, '.', pc::kDel},
};

// Keypad operators type their character whatever Num Lock says.
constexpr VkKey kKeypadOperators[] = {
    {vk::kAdd, Plain('+')},
    {vk::kSubtract, Plain('-')},
    {vk::kMultiply, Plain('*')},
    {vk::kDivide, Plain('/')},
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
  if (e.vk >= vk::kF1 && e.vk <= vk::kF12) return Mapped(Ext(pc::FunctionKey(e.vk - vk::kF1 + 1)));
  if (!e.extended) {
    for (const KeypadKey& k : kKeypad) {
      if (e.vk != k.digit_vk && e.vk != k.cursor_vk) continue;
      if (e.num_lock) return Mapped(Plain(static_cast<std::uint8_t>(k.text)));
      if (k.cursor == 0) return {};
      return Mapped(Ext(k.cursor));
    }
  }
  for (const VkKey& f : kFixedKeys)
    if (f.vk == e.vk) return Mapped(f.key);
  for (const VkKey& k : kKeypadOperators)
    if (k.vk == e.vk) return Mapped(k.key);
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
