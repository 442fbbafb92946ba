// Text from a script, an argument, the environment or a library, made safe
// to print in a one-line error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pipelink {

inline constexpr std::size_t kQuotedMax = 60;
inline constexpr std::size_t kEscapedMax = 200;

// The text in double quotes: at most kQuotedMax of its bytes, "..." after the
// closing quote when there were more; a byte outside printable ASCII is shown
// as \xNN, and a backslash or a double quote gets a backslash before it.
std::string Quoted(std::string_view text);

// A message some other code wrote (a library's or the system's error text,
// which may carry what it was given): the same rule without the quotes, at
// most kEscapedMax bytes, "..." when there were more. A double quote stays.
std::string Escaped(std::string_view text);

}  // namespace pipelink
