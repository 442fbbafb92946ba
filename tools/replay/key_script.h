// The replay tool's key scripts: one key a line, "MS KEY" or "+MS KEY".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace pipelink {

// A key name as the script writes it: one printable character as itself, or
// space, esc, enter, tab, backspace, f1..f12, up, down, left, right, home,
// end, pgup, pgdn, ins, del, alt+<letter>, ctrl+<letter>, code:N, ext:N.
std::optional<Keystroke> ParseKeyName(std::string_view name);

// The longest wait a script may ask between one key and the next (the first
// key counts from 0): a day of virtual time.
inline constexpr std::int64_t kMaxKeyGapMs = 24LL * 60 * 60 * 1000;

struct KeyScript {
  std::vector<HeadlessPlatform::ScriptedKey> keys;
};

// Fills script or sets error to one line naming the script line at fault,
// with any text it quotes made safe to print (see Quoted).
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);

}  // namespace pipelink
