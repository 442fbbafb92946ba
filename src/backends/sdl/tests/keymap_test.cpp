/*
 * Feeds hand-built SDL key-down and text events to KeyTranslator and MapTextInput and compares the
 * codes that come out. Single key-downs run through one table, each with a translator of its own.
 * Sequences pass key-downs and texts through one shared translator, because what a text delivers
 * can depend on the key-down before it. Codes flattens the keystrokes in both, so an expected list
 * holds a 0 ahead of each extended code. The events are plain values, so no window or SDL start-up
 * is involved.
 */
#include "backends/sdl/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"

namespace pipelink {
namespace {

constexpr std::uint16_t kNum = KMOD_NUM;

// The defaults stand for a first press with no modifiers and an unknown keycode, so a case spells
// out only what matters to it.
KeyDownEvent Down(SDL_Scancode s, SDL_Keycode k = SDLK_UNKNOWN, std::uint16_t mod = KMOD_NONE,
                  bool repeat = false) {
  return {s, k, mod, repeat};
}

// The codes ReadKey would hand out, in order.
std::vector<int> Codes(const std::vector<Keystroke>& keys) {
  std::vector<int> out;
  for (const Keystroke& k : keys) {
    out.push_back(k.first);
    // An extended key takes two reads: Up becomes 0, then pc::kUp. For other keys second is left
    // out, so a plain key adds a single code.
    if (k.extended) out.push_back(k.second);
  }
  return out;
}

// A new translator for each event, so no earlier key-down can affect the result.
std::vector<int> CodesOf(const KeyDownEvent& e) {
  KeyTranslator t;
  return Codes(t.KeyDown(e).keys);
}

// One key-down and the codes it must give by itself; an empty list means that the key-down
// delivers nothing.
struct KeyCase {
  std::string name;
  KeyDownEvent event;
  std::vector<int> codes;
};

std::vector<int> Ext(std::uint8_t code) { return {0, code}; }

// Rows with a reason of their own are written out; the function keys, keypad and letters are then
// added by loops, so that none is missed.
std::vector<KeyCase> KeyDownCases() {
  std::vector<KeyCase> cases = {
      {"Esc", Down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {pc::kEsc}},
      {"Enter", Down(SDL_SCANCODE_RETURN, SDLK_RETURN), {pc::kEnter}},
      {"keypad Enter", Down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {pc::kEnter}},
      {"Backspace", Down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {pc::kBackspace}},
      {"Tab", Down(SDL_SCANCODE_TAB, SDLK_TAB), {pc::kTab}},
      {"Up", Down(SDL_SCANCODE_UP, SDLK_UP), Ext(pc::kUp)},
      {"Down", Down(SDL_SCANCODE_DOWN, SDLK_DOWN), Ext(pc::kDown)},
      {"Left", Down(SDL_SCANCODE_LEFT, SDLK_LEFT), Ext(pc::kLeft)},
      {"Right", Down(SDL_SCANCODE_RIGHT, SDLK_RIGHT), Ext(pc::kRight)},
      {"Home", Down(SDL_SCANCODE_HOME, SDLK_HOME), Ext(pc::kHome)},
      {"End", Down(SDL_SCANCODE_END, SDLK_END), Ext(pc::kEnd)},
      {"PgUp", Down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), Ext(pc::kPgUp)},
      {"PgDn", Down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), Ext(pc::kPgDn)},
      {"Ins", Down(SDL_SCANCODE_INSERT, SDLK_INSERT), Ext(pc::kIns)},
      {"Del", Down(SDL_SCANCODE_DELETE, SDLK_DELETE), Ext(pc::kDel)},
      {"repeated Right", Down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, true), Ext(pc::kRight)},
      {"Up with Num Lock on", Down(SDL_SCANCODE_UP, SDLK_UP, kNum), Ext(pc::kUp)},
      {"KP 5", Down(SDL_SCANCODE_KP_5, SDLK_KP_5), {}},
      // Keypad operators, Num Lock or not.
      {"KP plus", Down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), {'+'}},
      {"KP minus num", Down(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNum), {'-'}},
      {"KP multiply", Down(SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY), {'*'}},
      {"KP divide", Down(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), {'/'}},
      {"Alt+Shift+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_LALT | KMOD_LSHIFT), Ext(pc::kAltD)},
      {"right Alt+F", Down(SDL_SCANCODE_F, SDLK_f, KMOD_RALT), Ext(pc::kAltF)},
      // On a French layout the key in A's place types Q: Alt goes by the place,
      // Ctrl by the letter.
      {"Alt+place of A on AZERTY", Down(SDL_SCANCODE_A, SDLK_q, KMOD_LALT), Ext(pc::LetterScanCode('a'))},
      {"Ctrl+place of A on AZERTY", Down(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL), {pc::CtrlLetter('q')}},
      {"right Ctrl+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_RCTRL), {pc::CtrlLetter('d')}},
      // Printable keys on their own come as text, not from the key-down.
      {"plain D", Down(SDL_SCANCODE_D, SDLK_d), {}},
      {"Shift+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_LSHIFT), {}},
      {"space", Down(SDL_SCANCODE_SPACE, SDLK_SPACE), {}},
      {"main-row 8", Down(SDL_SCANCODE_8, SDLK_8), {}},
      {"Shift alone", Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), {}},
      {"Alt alone", Down(SDL_SCANCODE_LALT, SDLK_LALT), {}},
  };
  // F1..F12.
  const SDL_Scancode f[] = {SDL_SCANCODE_F1, SDL_SCANCODE_F2,  SDL_SCANCODE_F3,  SDL_SCANCODE_F4,
                            SDL_SCANCODE_F5, SDL_SCANCODE_F6,  SDL_SCANCODE_F7,  SDL_SCANCODE_F8,
                            SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12};
  // n counts from 1 and the array from 0, so F1 is f[0]. SDL builds the keycode of a key that
  // types no character from its scancode, hence the macro.
  for (int n = 1; n <= 12; ++n)
    cases.push_back({"F" + std::to_string(n), Down(f[n - 1], SDL_SCANCODE_TO_KEYCODE(f[n - 1])),
                     Ext(pc::FunctionKey(n))});
  // The keypad: digits with Num Lock on, cursor keys with it off.
  struct Pad {
    // The same key in both states: digit is expected with Num Lock on, cursor with it off.
    SDL_Scancode scancode;
    char digit;
    std::uint8_t cursor;
  };
  const Pad pad[] = {{SDL_SCANCODE_KP_8, '8', pc::kUp},   {SDL_SCANCODE_KP_2, '2', pc::kDown},
                     {SDL_SCANCODE_KP_4, '4', pc::kLeft}, {SDL_SCANCODE_KP_6, '6', pc::kRight},
                     {SDL_SCANCODE_KP_7, '7', pc::kHome}, {SDL_SCANCODE_KP_1, '1', pc::kEnd},
                     {SDL_SCANCODE_KP_9, '9', pc::kPgUp}, {SDL_SCANCODE_KP_3, '3', pc::kPgDn},
                     {SDL_SCANCODE_KP_0, '0', pc::kIns},  {SDL_SCANCODE_KP_PERIOD, '.', pc::kDel}};
  // Each key gives two rows: KP 8 expects '8' with Num Lock and 0, pc::kUp without. The keycode
  // stays unknown, so the scancode and modifiers must be enough to decide.
  for (const Pad& p : pad) {
    const std::string name = std::string("KP ") + p.digit;
    cases.push_back({name + " with Num Lock", Down(p.scancode, SDLK_UNKNOWN, kNum), {p.digit}});
    cases.push_back({name, Down(p.scancode), Ext(p.cursor)});
  }
  // Kept out of the pad table because 5 has no cursor code: without Num Lock its row above expects
  // nothing.
  cases.push_back({"KP 5 with Num Lock", Down(SDL_SCANCODE_KP_5, SDLK_KP_5, kNum), {'5'}});
  // Alt+letter gives the PC scan code of the key's place, Ctrl+letter 1..26,
  // on every letter.
  for (char c = 'a'; c <= 'z'; ++c) {
    // SDL numbers the letter scancodes in a row from A, and its letter keycodes are the ASCII
    // ones, so 'c' is 2 past both starts. Place and letter agree here; the AZERTY rows cover where
    // they differ.
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    const SDL_Keycode key = SDLK_a + (c - 'a');
    cases.push_back({std::string("Alt+") + c, Down(scancode, key, KMOD_LALT), Ext(pc::LetterScanCode(c))});
    cases.push_back({std::string("Ctrl+") + c, Down(scancode, key, KMOD_LCTRL), {pc::CtrlLetter(c)}});
  }
  return cases;
}

TEST(KeyMap, KeyDownTable) {
  for (const KeyCase& c : KeyDownCases()) {
    // Names the row in a failure, which would otherwise show only two lists of numbers.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodesOf(c.event), c.codes);
  }
}

TEST(KeyMap, AltEnterTogglesFullscreenAndReachesNothing) {
  for (SDL_Scancode s : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
    // One translator takes all three key-downs, so the last check also shows that Alt+Enter leaves
    // nothing behind to hold back a plain Enter.
    KeyTranslator t;
    const auto out = t.KeyDown(Down(s, SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(out.toggle_fullscreen);
    EXPECT_TRUE(out.keys.empty());
    // Held down it does nothing more, and still reaches nothing.
    const auto held = t.KeyDown(Down(s, SDLK_RETURN, KMOD_LALT, true));
    EXPECT_FALSE(held.toggle_fullscreen);
    EXPECT_TRUE(held.keys.empty());
    // The game sees Enter only without Alt.
    EXPECT_EQ(Codes(t.KeyDown(Down(s, SDLK_RETURN)).keys), std::vector<int>{pc::kEnter});
  }
}

// mod is the modifier state passed along with the text; empty chars means that all of it is
// dropped.
struct TextCase {
  const char* name;
  const char* text;
  std::uint16_t mod;
  std::string chars;
};

TEST(KeyMap, TextInputTable) {
  // The euro sign's literal is split before the b because a hex escape takes in every hex digit
  // that follows, and b is one.
  const TextCase cases[] = {
      {"letter", "f", KMOD_NONE, "f"},
      {"capital", "A", KMOD_LSHIFT, "A"},
      {"space", " ", KMOD_NONE, " "},
      {"plus from the main row", "+", KMOD_LSHIFT, "+"},
      {"several at once", "fds", KMOD_NONE, "fds"},
      {"with Num Lock", "w", kNum, "w"},
      {"Alt held", "d", KMOD_LALT, ""},
      {"right Alt held", "f", KMOD_RALT, ""},
      {"Ctrl held", "a", KMOD_LCTRL, ""},
      {"non-ASCII dropped", "\xc3\xa9", KMOD_NONE, ""},
      {"non-ASCII amid ASCII",
       "a\xe2\x82\xac"
       "b",
       KMOD_NONE, "ab"},
      {"control character", "\x04", KMOD_NONE, ""},
      {"delete character", "\x7f", KMOD_NONE, ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(MapTextInput(c.text, c.mod), c.chars) << c.name;
}

// Events in the order SDL sends them; what the game receives.
struct Step {
  // Chooses the field that counts: utf8 when true, down when false.
  bool text;
  KeyDownEvent down;
  const char* utf8;
};
Step K(KeyDownEvent e) { return {false, e, ""}; }
Step T(const char* s) { return {true, {}, s}; }

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<int> codes;
};

// A keypad key is delivered at its key-down, so its text must add nothing: 8 held for one repeat
// is two key-downs and two texts, yet gives '8', '8'. The decimal case shows that the dropped text
// may differ from the code delivered, a comma after '.'.
TEST(KeyMap, SequencesDeliverEachKeyOnce) {
  const SequenceCase cases[] = {
      {"typed letter", {K(Down(SDL_SCANCODE_F, SDLK_f)), T("f")}, {'f'}},
      {"keypad 8 with its text", {K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8, kNum)), T("8")}, {'8'}},
      {"keypad 8 held down",
       {K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8, kNum)), T("8"),
        K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, true)), T("8")},
       {'8', '8'}},
      {"keypad plus with its text", {K(Down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS)), T("+")}, {'+'}},
      {"keypad minus, then minus from the main row",
       {K(Down(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS)), T("-"), K(Down(SDL_SCANCODE_MINUS, SDLK_MINUS)),
        T("-")},
       {'-', '-'}},
      {"keypad decimal typing a comma",
       {K(Down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum)), T(",")},
       {'.'}},
      // Num Lock state seen wrongly: the text that follows is still the same key.
      {"keypad 8 read as Up but typing 8", {K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8)), T("8")}, {0, pc::kUp}},
      {"keypad 5 without Num Lock", {K(Down(SDL_SCANCODE_KP_5, SDLK_KP_5))}, {}},
      // A keypad key whose text never came does not swallow a later key.
      {"keypad 8 without text, then 8 from the main row",
       {K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8, kNum)), K(Down(SDL_SCANCODE_8, SDLK_8)), T("8")},
       {'8', '8'}},
      {"Alt+D and its text", {K(Down(SDL_SCANCODE_D, SDLK_d, KMOD_LALT)), T("d")}, {0, pc::kAltD}},
      {"Ctrl+F and its text", {K(Down(SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL)), T("f")}, {pc::CtrlLetter('f')}},
      {"Alt released before the text is read: the key-down's Alt still holds",
       {K(Down(SDL_SCANCODE_F, SDLK_f, KMOD_LALT)), T("f"), K(Down(SDL_SCANCODE_S, SDLK_s)), T("s")},
       {0, pc::kAltF, 's'}},
      {"Alt+Enter between letters",
       {K(Down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT)), T("A"),
        K(Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)), K(Down(SDL_SCANCODE_R, SDLK_r)), T("r")},
       {'A', 'r'}},
      {"arrow, Esc, F1",
       {K(Down(SDL_SCANCODE_LEFT)), K(Down(SDL_SCANCODE_ESCAPE)), K(Down(SDL_SCANCODE_F1))},
       {0, pc::kLeft, pc::kEsc, 0, pc::kF1}},
  };
  for (const SequenceCase& c : cases) {
    // Lives through the whole sequence, since dropping a key's text takes memory of its key-down,
    // but not into the next case.
    KeyTranslator t;
    std::vector<Keystroke> keys;
    for (const Step& s : c.steps) {
      // Only keys is gathered, so a fullscreen toggle shows up here as no codes at all.
      const auto out = s.text ? t.TextInput(s.utf8) : t.KeyDown(s.down);
      keys.insert(keys.end(), out.keys.begin(), out.keys.end());
    }
    // Compared once at the end: this fixes the codes and their order, not which event gave each
    // one.
    EXPECT_EQ(Codes(keys), c.codes) << c.name;
  }
}

}  // namespace
}  // namespace pipelink
