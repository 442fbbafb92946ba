// What every message of the replay tool and every parsed key script must be.
#pragma once

#include <string_view>

#include "key_script.h"

namespace pipelink::test {

// One line of printable ASCII, short enough to read: any quoted text in it
// is at most 60 bytes, each shown in at most 4 characters.
inline bool IsOneSafeLine(std::string_view message) {
  if (message.empty() || message.size() > 400) return false;
  for (const char ch : message) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// Keys in order of time, from 0, none more than a day after the one before
// and none past the end of a run.
inline bool IsWellFormed(const KeyScript& script) {
  std::int64_t previous = 0;
  for (const auto& k : script.keys) {
    if (k.ms < previous || k.ms - previous > kMaxKeyGapMs || k.ms > kMaxRunMs) return false;
    previous = k.ms;
  }
  return true;
}

}  // namespace pipelink::test
