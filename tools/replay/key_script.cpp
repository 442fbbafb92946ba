#include "key_script.h"

#include <algorithm>
#include <cctype>

#include "platform/numeric.h"
#include "platform/pc_keys.h"
#include "platform/quoted.h"

namespace pipelink {

namespace {

struct NamedKey {
  std::string_view name;
  Keystroke key;
};

const NamedKey kNamedKeys[] = {
    {"space", Keystroke::Plain(pc::kSpace)},         {"esc", Keystroke::Plain(pc::kEsc)},
    {"enter", Keystroke::Plain(pc::kEnter)},         {"tab", Keystroke::Plain(pc::kTab)},
    {"backspace", Keystroke::Plain(pc::kBackspace)}, {"up", Keystroke::Extended(pc::kUp)},
    {"down", Keystroke::Extended(pc::kDown)},        {"left", Keystroke::Extended(pc::kLeft)},
    {"right", Keystroke::Extended(pc::kRight)},      {"home", Keystroke::Extended(pc::kHome)},
    {"end", Keystroke::Extended(pc::kEnd)},          {"pgup", Keystroke::Extended(pc::kPgUp)},
    {"pgdn", Keystroke::Extended(pc::kPgDn)},        {"ins", Keystroke::Extended(pc::kIns)},
    {"del", Keystroke::Extended(pc::kDel)},          {"f11", Keystroke::Extended(pc::kF11)},
    {"f12", Keystroke::Extended(pc::kF12)},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::uint8_t> ParseCode(std::string_view s) {
  std::int64_t v;
  if (!ParseWhole(s, v) || v < 0 || v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

}  // namespace

std::optional<Keystroke> ParseKeyName(std::string_view name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (c >= 33 && c <= 126) return Keystroke::Plain(c);
    return std::nullopt;
  }
  const std::string n = Lower(name);
  for (const NamedKey& k : kNamedKeys)
    if (n == k.name) return k.key;
  if (n.size() >= 2 && n[0] == 'f') {
    std::int64_t f;
    if (ParseWhole(std::string_view(n).substr(1), f) && f >= 1 && f <= 10)
      return Keystroke::Extended(static_cast<std::uint8_t>(pc::kF1 + f - 1));
  }
  if (n.size() == 5 && n.starts_with("alt+")) {
    const std::uint8_t scan = pc::LetterScanCode(n[4]);
    if (scan != 0) return Keystroke::Extended(scan);
  }
  if (n.size() == 6 && n.starts_with("ctrl+") && n[5] >= 'a' && n[5] <= 'z')
    return Keystroke::Plain(static_cast<std::uint8_t>(n[5] - 'a' + 1));
  if (n.starts_with("code:")) {
    if (auto c = ParseCode(std::string_view(n).substr(5))) return Keystroke::Plain(*c);
  }
  if (n.starts_with("ext:")) {
    if (auto c = ParseCode(std::string_view(n).substr(4))) return Keystroke::Extended(*c);
  }
  return std::nullopt;
}

bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error) {
  script.keys.clear();
  std::int64_t previous = 0;
  std::uint64_t lineNo = 0;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Split into words; a word starting with '#' begins a comment.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i >= line.size() || line[i] == '#') break;
      std::size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
      words.push_back(line.substr(i, j - i));
      i = j;
    }
    if (words.empty()) continue;
    const std::string where = "key script line " + std::to_string(lineNo) + ": ";
    if (words.size() != 2) {
      error = where + "expected \"MS KEY\" or \"+MS KEY\"";
      return false;
    }
    std::string_view when = words[0];
    const bool relative = when.starts_with('+');
    if (relative) when.remove_prefix(1);
    std::int64_t ms;
    if (!ParseWhole(when, ms) || ms < 0) {
      error = where + "bad time " + Quoted(words[0]);
      return false;
    }
    if (!relative && ms < previous) {
      error =
          where + "time " + std::to_string(ms) + " is before the previous key's " + std::to_string(previous);
      return false;
    }
    // Both are at least 0 here, so the difference cannot overflow.
    if ((relative ? ms : ms - previous) > kMaxKeyGapMs) {
      error = where + "time " + Quoted(words[0]) + " is more than 24 hours (" + std::to_string(kMaxKeyGapMs) +
              " ms) after the previous key";
      return false;
    }
    if (relative) ms += previous;  // a day at most onto at most 30 days
    if (ms > kMaxRunMs) {
      error = where + "time " + Quoted(words[0]) + " is past 30 days (" + std::to_string(kMaxRunMs) + " ms)";
      return false;
    }
    const std::optional<Keystroke> key = ParseKeyName(words[1]);
    if (!key) {
      error = where + "unknown key " + Quoted(words[1]);
      return false;
    }
    script.keys.push_back({ms, *key});
    previous = ms;
  }
  return true;
}

}  // namespace pipelink
