// From the browser's keyboard events to PC keystrokes. A pure table over the
// DOM's two names for a key, so it builds and is checked without a browser.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace pipelink {

// One keydown as the page sees it.
struct DomKeyEvent {
  std::string_view code;  // the key's place, named as on a US keyboard: "KeyA", "Numpad8", "F5"
  std::string_view key;   // what it means on the player's layout: "a", "A", "ArrowUp", "8", "Clear"
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
  bool repeat = false;
};

struct DomKeyResult {
  enum class Action { Nothing, Key, ToggleFullscreen };
  Action action = Action::Nothing;
  Keystroke key{};
  // The page must not act on the key itself (scroll, find, reload, go
  // back). False for the keys the browser keeps: its own shortcuts with
  // Ctrl or Meta, F11 and F12.
  bool prevent_default = false;
};

DomKeyResult MapDomKey(const DomKeyEvent& e);

}  // namespace pipelink
