// From SDL keyboard events to PC keystrokes. Plain functions over plain
// event records, so the whole table can be checked without a window.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace pipelink {

struct KeyDownEvent {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  std::uint16_t mod = KMOD_NONE;  // SDL_Keymod bits, Num Lock included
  bool repeat = false;
};

struct KeyDownResult {
  enum class Action { Nothing, Key, ToggleFullscreen };
  Action action = Action::Nothing;
  Keystroke key{};
  // The character SDL will also send as text input for this key (keypad
  // digits and operators), or 0.
  char echoed_text = 0;
};

// One key-down (repeats included) on its own.
KeyDownResult MapKeyDown(const KeyDownEvent& e);

// The characters of one text-input event that reach the game: printable
// ASCII only, and nothing while Alt or Ctrl is held.
std::string MapTextInput(std::string_view utf8, std::uint16_t mod);

// Feeds both kinds of event in the order SDL sends them and hands out the
// keystrokes, delivering keypad characters once although SDL reports them
// both as a key-down and as text.
class KeyTranslator {
 public:
  struct Output {
    std::vector<Keystroke> keys;
    bool toggle_fullscreen = false;
  };

  Output KeyDown(const KeyDownEvent& e);
  // SDL sends the text right after its key-down; that key-down's modifiers
  // are the ones that held, even when Alt is already up by the time the
  // event is read.
  Output TextInput(std::string_view utf8);

 private:
  std::string expected_echo_;  // keypad characters whose text is still to come
  std::uint16_t last_mod_ = KMOD_NONE;
};

}  // namespace pipelink
