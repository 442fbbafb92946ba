// Text from a script or an argument, made safe to print in a one-line error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pipelink {

inline constexpr std::size_t kQuotedMax = 60;

// The text in double quotes: at most kQuotedMax of its bytes, "..." after the
// closing quote when there were more; a byte outside printable ASCII is shown
// as \xNN, and a backslash or a double quote gets a backslash before it.
std::string Quoted(std::string_view text);

}  // namespace pipelink
