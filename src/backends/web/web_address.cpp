#include "backends/web/web_address.h"

#include "platform/command_line.h"
#include "platform/quoted.h"

namespace pipelink {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hex digits stays as it is, as in a browser.
std::string Decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

AddressReading ReadAddress(std::string_view query) {
  AddressReading r;
  if (query.starts_with('?')) query.remove_prefix(1);
  bool seed_seen = false;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    const std::string name = Decoded(part.substr(0, eq));
    const std::string_view raw_value =
        eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    if (name == "seed") {
      if (seed_seen) continue;
      seed_seen = true;
      WindowOptions& o = r.asked.options;
      o.seeded = ReadSeed(Decoded(raw_value), o.seed);
      if (!o.seeded) {
        o.seed = 0;
        r.notes.push_back("?seed takes " + SeedValues() + ", so the clock chose these boards, not " +
                          Quoted(raw_value));
      }
    } else if (name == "instant-drawing") {
      r.asked.options.instant_drawing = true;
    } else if (name == "skip-intro") {
      r.asked.skip_intro = true;
    } else {
      r.notes.push_back("The page takes ?seed=N, ?instant-drawing and ?skip-intro, not " + Quoted(part));
    }
  }
  return r;
}

}  // namespace pipelink
