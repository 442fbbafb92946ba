// What a flag (an option that is on or off) says by its value, read alike on
// the command line (--skip-intro=0) and in the page's address
// (?skip-intro=0).
#pragma once

#include <optional>
#include <string_view>

namespace pipelink {

enum class FlagValue { kOn, kOff, kRefused };

// No value, or an empty one, is on; "0", "no" and "false" are off; anything
// else is refused, never guessed at.
inline FlagValue ReadFlagValue(std::optional<std::string_view> value) {
  if (!value || value->empty()) return FlagValue::kOn;
  if (*value == "0" || *value == "no" || *value == "false") return FlagValue::kOff;
  return FlagValue::kRefused;
}

// How a refusal names the values a flag takes.
inline constexpr std::string_view kFlagValues = "no value, or 0, no or false to leave it off";

// A flag's setter on the command line is given "" when it is on and
// kFlagOff when it is off.
inline constexpr std::string_view kFlagOff = "0";
inline bool FlagOn(std::string_view value) { return value.empty(); }

}  // namespace pipelink
