#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pipelink {
namespace {

constexpr std::uint16_t kNum = KMOD_NUM;

KeyDownEvent Down(SDL_Scancode s, SDL_Keycode k = SDLK_UNKNOWN, std::uint16_t mod = KMOD_NONE,
                  bool repeat = false) {
  return {s, k, mod, repeat};
}

// The codes ReadKey would hand out, in order.
std::vector<int> Codes(const std::vector<Keystroke>& keys) {
  std::vector<int> out;
  for (const Keystroke& k : keys) {
    out.push_back(k.first);
    if (k.extended) out.push_back(k.second);
  }
  return out;
}

std::vector<int> CodesOf(const KeyDownEvent& e) {
  KeyTranslator t;
  return Codes(t.KeyDown(e).keys);
}

struct KeyCase {
  const char* name;
  KeyDownEvent event;
  std::vector<int> codes;
};

TEST(KeyMap, KeyDownTable) {
  const KeyCase cases[] = {
      {"Esc", Down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {27}},
      {"Enter", Down(SDL_SCANCODE_RETURN, SDLK_RETURN), {13}},
      {"keypad Enter", Down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {13}},
      {"Backspace", Down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {8}},
      {"Tab", Down(SDL_SCANCODE_TAB, SDLK_TAB), {9}},
      {"F1", Down(SDL_SCANCODE_F1, SDLK_F1), {0, 59}},
      {"F2", Down(SDL_SCANCODE_F2, SDLK_F2), {0, 60}},
      {"F3", Down(SDL_SCANCODE_F3, SDLK_F3), {0, 61}},
      {"F4", Down(SDL_SCANCODE_F4, SDLK_F4), {0, 62}},
      {"F5", Down(SDL_SCANCODE_F5, SDLK_F5), {0, 63}},
      {"F6", Down(SDL_SCANCODE_F6, SDLK_F6), {0, 64}},
      {"F7", Down(SDL_SCANCODE_F7, SDLK_F7), {0, 65}},
      {"F8", Down(SDL_SCANCODE_F8, SDLK_F8), {0, 66}},
      {"F9", Down(SDL_SCANCODE_F9, SDLK_F9), {0, 67}},
      {"F10", Down(SDL_SCANCODE_F10, SDLK_F10), {0, 68}},
      {"F11", Down(SDL_SCANCODE_F11, SDLK_F11), {0, 133}},
      {"F12", Down(SDL_SCANCODE_F12, SDLK_F12), {0, 134}},
      {"Up", Down(SDL_SCANCODE_UP, SDLK_UP), {0, 72}},
      {"Down", Down(SDL_SCANCODE_DOWN, SDLK_DOWN), {0, 80}},
      {"Left", Down(SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 75}},
      {"Right", Down(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 77}},
      {"Home", Down(SDL_SCANCODE_HOME, SDLK_HOME), {0, 71}},
      {"End", Down(SDL_SCANCODE_END, SDLK_END), {0, 79}},
      {"PgUp", Down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {0, 73}},
      {"PgDn", Down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), {0, 81}},
      {"Ins", Down(SDL_SCANCODE_INSERT, SDLK_INSERT), {0, 82}},
      {"Del", Down(SDL_SCANCODE_DELETE, SDLK_DELETE), {0, 83}},
      {"repeated Right", Down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, true), {0, 77}},
      {"Up with Num Lock on", Down(SDL_SCANCODE_UP, SDLK_UP, kNum), {0, 72}},
      // Keypad with Num Lock on: the digits.
      {"KP 8 num", Down(SDL_SCANCODE_KP_8, SDLK_KP_8, kNum), {'8'}},
      {"KP 2 num", Down(SDL_SCANCODE_KP_2, SDLK_KP_2, kNum), {'2'}},
      {"KP 4 num", Down(SDL_SCANCODE_KP_4, SDLK_KP_4, kNum), {'4'}},
      {"KP 6 num", Down(SDL_SCANCODE_KP_6, SDLK_KP_6, kNum), {'6'}},
      {"KP 5 num", Down(SDL_SCANCODE_KP_5, SDLK_KP_5, kNum), {'5'}},
      {"KP 0 num", Down(SDL_SCANCODE_KP_0, SDLK_KP_0, kNum), {'0'}},
      {"KP period num", Down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum), {'.'}},
      // And with it off: the cursor keys.
      {"KP 8", Down(SDL_SCANCODE_KP_8, SDLK_KP_8), {0, 72}},
      {"KP 2", Down(SDL_SCANCODE_KP_2, SDLK_KP_2), {0, 80}},
      {"KP 4", Down(SDL_SCANCODE_KP_4, SDLK_KP_4), {0, 75}},
      {"KP 6", Down(SDL_SCANCODE_KP_6, SDLK_KP_6), {0, 77}},
      {"KP 7", Down(SDL_SCANCODE_KP_7, SDLK_KP_7), {0, 71}},
      {"KP 1", Down(SDL_SCANCODE_KP_1, SDLK_KP_1), {0, 79}},
      {"KP 9", Down(SDL_SCANCODE_KP_9, SDLK_KP_9), {0, 73}},
      {"KP 3", Down(SDL_SCANCODE_KP_3, SDLK_KP_3), {0, 81}},
      {"KP 0", Down(SDL_SCANCODE_KP_0, SDLK_KP_0), {0, 82}},
      {"KP period", Down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), {0, 83}},
      {"KP 5", Down(SDL_SCANCODE_KP_5, SDLK_KP_5), {}},
      // Keypad operators, Num Lock or not.
      {"KP plus", Down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), {'+'}},
      {"KP minus num", Down(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNum), {'-'}},
      {"KP multiply", Down(SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY), {'*'}},
      {"KP divide", Down(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), {'/'}},
      // Alt+letter: the PC scan code of the key's place.
      {"Alt+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_LALT), {0, 32}},
      {"Alt+F", Down(SDL_SCANCODE_F, SDLK_f, KMOD_RALT), {0, 33}},
      {"Alt+Q", Down(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), {0, 16}},
      {"Alt+P", Down(SDL_SCANCODE_P, SDLK_p, KMOD_LALT), {0, 25}},
      {"Alt+A", Down(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), {0, 30}},
      {"Alt+L", Down(SDL_SCANCODE_L, SDLK_l, KMOD_LALT), {0, 38}},
      {"Alt+Z", Down(SDL_SCANCODE_Z, SDLK_z, KMOD_LALT), {0, 44}},
      {"Alt+M", Down(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), {0, 50}},
      {"Alt+Shift+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_LALT | KMOD_LSHIFT), {0, 32}},
      // On a French layout the key in A's place types Q: Alt goes by the place.
      {"Alt+place of A on AZERTY", Down(SDL_SCANCODE_A, SDLK_q, KMOD_LALT), {0, 30}},
      // Ctrl+letter: 1..26.
      {"Ctrl+A", Down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), {1}},
      {"Ctrl+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_RCTRL), {4}},
      {"Ctrl+Z", Down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), {26}},
      // Printable keys on their own come as text, not from the key-down.
      {"plain D", Down(SDL_SCANCODE_D, SDLK_d), {}},
      {"Shift+D", Down(SDL_SCANCODE_D, SDLK_d, KMOD_LSHIFT), {}},
      {"space", Down(SDL_SCANCODE_SPACE, SDLK_SPACE), {}},
      {"main-row 8", Down(SDL_SCANCODE_8, SDLK_8), {}},
      {"Shift alone", Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), {}},
      {"Alt alone", Down(SDL_SCANCODE_LALT, SDLK_LALT), {}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(CodesOf(c.event), c.codes) << c.name;
}

TEST(KeyMap, AltEnterTogglesFullscreenAndReachesNothing) {
  for (SDL_Scancode s : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
    KeyTranslator t;
    const auto out = t.KeyDown(Down(s, SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(out.toggle_fullscreen);
    EXPECT_TRUE(out.keys.empty());
    // Held down it does nothing more, and still reaches nothing.
    const auto held = t.KeyDown(Down(s, SDLK_RETURN, KMOD_LALT, true));
    EXPECT_FALSE(held.toggle_fullscreen);
    EXPECT_TRUE(held.keys.empty());
    // The game sees Enter only without Alt.
    EXPECT_EQ(Codes(t.KeyDown(Down(s, SDLK_RETURN)).keys), std::vector<int>{13});
  }
}

struct TextCase {
  const char* name;
  const char* text;
  std::uint16_t mod;
  std::string chars;
};

TEST(KeyMap, TextInputTable) {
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
      {"keypad 8 read as Up but typing 8", {K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8)), T("8")}, {0, 72}},
      {"keypad 5 without Num Lock", {K(Down(SDL_SCANCODE_KP_5, SDLK_KP_5))}, {}},
      // A keypad key whose text never came does not swallow a later key.
      {"keypad 8 without text, then 8 from the main row",
       {K(Down(SDL_SCANCODE_KP_8, SDLK_KP_8, kNum)), K(Down(SDL_SCANCODE_8, SDLK_8)), T("8")},
       {'8', '8'}},
      {"Alt+D and its text", {K(Down(SDL_SCANCODE_D, SDLK_d, KMOD_LALT)), T("d")}, {0, 32}},
      {"Ctrl+F and its text", {K(Down(SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL)), T("f")}, {6}},
      {"Alt released before the text is read: the key-down's Alt still holds",
       {K(Down(SDL_SCANCODE_F, SDLK_f, KMOD_LALT)), T("f"), K(Down(SDL_SCANCODE_S, SDLK_s)), T("s")},
       {0, 33, 's'}},
      {"Alt+Enter between letters",
       {K(Down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT)), T("A"),
        K(Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)), K(Down(SDL_SCANCODE_R, SDLK_r)), T("r")},
       {'A', 'r'}},
      {"arrow, Esc, F1",
       {K(Down(SDL_SCANCODE_LEFT)), K(Down(SDL_SCANCODE_ESCAPE)), K(Down(SDL_SCANCODE_F1))},
       {0, 75, 27, 0, 59}},
  };
  for (const SequenceCase& c : cases) {
    KeyTranslator t;
    std::vector<Keystroke> keys;
    for (const Step& s : c.steps) {
      const auto out = s.text ? t.TextInput(s.utf8) : t.KeyDown(s.down);
      keys.insert(keys.end(), out.keys.begin(), out.keys.end());
    }
    EXPECT_EQ(Codes(keys), c.codes) << c.name;
  }
}

}  // namespace
}  // namespace pipelink
