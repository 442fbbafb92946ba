#include "platform/quoted.h"

namespace pipelink {

std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string_view shown = text.substr(0, kQuotedMax);
  std::string q = "\"";
  for (const char ch : shown) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += ch;
    } else if (c >= 0x20 && c < 0x7f) {
      q += ch;
    } else {
      q += "\\x";
      q += kHex[c >> 4];
      q += kHex[c & 15];
    }
  }
  q += '"';
  if (shown.size() < text.size()) q += "...";
  return q;
}

}  // namespace pipelink
