/*
 * Checks MapDomKey, which turns a browser keydown into what the game reads from its keyboard: one
 * code for a plain key, or 0 and a second code for an extended one. Most tests build an event with
 * Dom, reduce the answer to its codes with CodesOf and compare them through ExpectCodes. The last
 * two look at the answer itself, because full-screen switching and keeping a key from the browser
 * do not show in the codes.
 */
#include "backends/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"

namespace pipelink {
namespace {

using Action = DomKeyResult::Action;

// All false by default, so a case names only what is held. Shift has no field, as its effect
// already shows in the event's key text: "A" instead of "a".
struct Mods {
  bool alt = false, ctrl = false, meta = false, repeat = false;
};

// The fields are filled by position, so the order here has to follow DomKeyEvent's. Four of them
// are flags in a row, and swapping two would still compile.
DomKeyEvent Dom(std::string_view code, std::string_view key, Mods m = {}) {
  return {code, key, m.alt, m.ctrl, m.meta, m.repeat};
}

// The codes ReadKey would hand out for one keydown.
std::vector<int> CodesOf(const DomKeyEvent& e) {
  const DomKeyResult r = MapDomKey(e);
  // Anything that is not a key for the game gives an empty list, so a full-screen toggle and an
  // ignored key look alike here. Tests that must tell them apart check action directly.
  if (r.action != Action::Key) return {};
  // F1, for example, comes out as {0, 59}. The leading 0 keeps it apart from the character with
  // code 59.
  if (r.key.extended) return {0, r.key.second};
  return {r.key.first};
}

struct KeyCase {
  const char* name;
  DomKeyEvent event;
  // Empty when the game must receive nothing from this keydown.
  std::vector<int> codes;
};

void ExpectCodes(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) EXPECT_EQ(CodesOf(c.event), c.codes) << c.name;
}

constexpr Mods kAlt{.alt = true};
constexpr Mods kCtrl{.ctrl = true};

// These keys are known by what they are, not by a character. F1 to F10 run in step from 59 to 68,
// but F11 and F12 jump to 133 and 134, so one sum cannot cover all twelve. Alt leaves an arrow's
// code unchanged, and a modifier pressed alone gives nothing.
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

// The key text decides here, not the place: KeyY with "z" must give 'z'. Names such as "Dead" and
// "Unidentified" are not characters and must not be cut down to their first letter. The last two
// rows show that Alt or Ctrl silences a character that is not a letter.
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

// There is no Num Lock flag in the event; the key text tells its state. Numpad8 with "8" is a
// digit, while with "ArrowUp" it gives {0, 72}, the same as the arrow key. A layout's decimal
// comma still reaches the game as a point.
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

// Alt gives an extended code chosen by the key's place, so a symbol typed by Option does no harm.
// Ctrl gives a single code, chosen by the layout's letter when that is a Latin one and by place
// otherwise: KeyY typing "z" is Ctrl+Z, but KeyQ typing a Cyrillic letter is Ctrl+Q.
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
  // Holding the keys sends repeats, and acting on each would flip the screen back and forth. A
  // repeat must not reach the game as a plain Enter either.
  EXPECT_EQ(MapDomKey(Dom("Enter", "Enter", {.alt = true, .repeat = true})).action, Action::Nothing);
  EXPECT_TRUE(MapDomKey(Dom("Enter", "Enter", kAlt)).prevent_default);
}

// The two answers are independent: F11 goes to the game and still does its work in the browser,
// while Space goes to the game alone. Where the game gets nothing, as with Ctrl+plus, the
// browser's own action is left to it.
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
    // Only whether the game receives a key is checked here; which codes it receives is left to the
    // tests above.
    EXPECT_EQ(r.action == Action::Key, c.game_gets_it) << c.name;
    EXPECT_EQ(r.prevent_default, c.prevented) << c.name;
  }
}

}  // namespace
}  // namespace pipelink
