#include "platform/quoted.h"

namespace pipelink {

namespace {

void Escape(std::string& out, std::string_view text, bool quote) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || (quote && c == '"')) {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7f) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  const std::string_view shown = text.substr(0, kQuotedMax);
  std::string q = "\"";
  Escape(q, shown, true);
  q += '"';
  if (shown.size() < text.size()) q += "...";
  return q;
}

std::string Escaped(std::string_view text) {
  const std::string_view shown = text.substr(0, kEscapedMax);
  std::string e;
  Escape(e, shown, false);
  if (shown.size() < text.size()) e += "...";
  return e;
}

}  // namespace pipelink
