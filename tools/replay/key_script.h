// The replay tool's key scripts: one key, pointer gesture or raw pointer
// event a line, "MS KEY" or "+MS KEY".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_platform.h"

namespace pipelink {

// A key name as the script writes it: one printable character as itself, or
// space, esc, enter, tab, backspace, f1..f12, up, down, left, right, home,
// end, pgup, pgdn, ins, del, alt+<letter>, ctrl+<letter>, code:N, ext:N.
std::optional<Keystroke> ParseKeyName(std::string_view name);

// A pointer gesture as the script writes it, at pixels of the 640x480
// screen: click:X,Y, rclick:X,Y, mclick:X,Y (the left, right and middle
// button), tap:X,Y, longpress:X,Y, drag:X1,Y1,X2,Y2 (a button or a finger
// held from the one pixel to the other), wheel:up, wheel:down, pinch:in,
// pinch:out.
std::optional<PointerCommand> ParseGesture(std::string_view name);

// The mouse or a finger as a backend hands it to the machine, for the
// machine's own recogniser to make the gestures of: mouse:down:BUTTON:X,Y,
// mouse:move:X,Y, mouse:up:BUTTON:X,Y (BUTTON left, right or middle),
// finger:N:down:X,Y, finger:N:move:X,Y, finger:N:up:X,Y (N 0..99, the
// finger) and finger:cancel (the system took every touch).
std::optional<RawPointer> ParseRawPointer(std::string_view name);

// The longest wait a script may ask between one key and the next (the first
// key counts from 0): a day of virtual time.
inline constexpr std::int64_t kMaxKeyGapMs = 24LL * 60 * 60 * 1000;

// The latest moment a run may reach, by --until, --shot, --dump or a key:
// 30 days of virtual time (a day of the title's animation takes about 20 s
// to replay).
inline constexpr std::int64_t kMaxRunMs = 30LL * 24 * 60 * 60 * 1000;

// The largest key script read: far more than a game of keys, and a bound on
// what a file that never ends (/dev/zero) can cost.
inline constexpr std::size_t kMaxKeyScriptBytes = 16u << 20;

struct KeyScript {
  std::vector<HeadlessPlatform::ScriptedKey> keys;
};

// Fills script or sets error to one line naming the script line at fault,
// with any text it quotes made safe to print (see Quoted).
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);

}  // namespace pipelink
