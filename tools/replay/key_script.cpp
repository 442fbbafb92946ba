#include "key_script.h"

#include <algorithm>
#include <cctype>
#include <utility>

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

// Digits alone: "-0" is refused as "+0" is.
bool ParseDigits(std::string_view s, std::int64_t& v) { return !s.starts_with('-') && ParseWhole(s, v); }

std::optional<std::uint8_t> ParseCode(std::string_view s) {
  std::int64_t v;
  if (!ParseDigits(s, v) || v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

// Whole numbers between commas: X,Y or X1,Y1,X2,Y2, each x a column and each
// y a row of the screen.
bool ParsePixels(std::string_view s, int* out, int count) {
  for (int i = 0; i < count; ++i) {
    const std::size_t comma = i + 1 < count ? s.find(',') : std::string_view::npos;
    if (i + 1 < count && comma == std::string_view::npos) return false;
    std::int64_t v;
    if (!ParseDigits(s.substr(0, comma), v) || v > (i % 2 == 0 ? 639 : 479)) return false;
    out[i] = static_cast<int>(v);
    s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  }
  return true;
}

using Kind = PointerCommand::Kind;

struct NamedGesture {
  std::string_view name;
  Kind kind;
};

const NamedGesture kAtPixel[] = {
    {"click:", Kind::Click}, {"rclick:", Kind::RightClick},   {"mclick:", Kind::MiddleClick},
    {"tap:", Kind::Tap},     {"longpress:", Kind::LongPress},
};
const NamedGesture kSteps[] = {
    {"wheel:up", Kind::WheelUp},
    {"wheel:down", Kind::WheelDown},
    {"pinch:in", Kind::PinchIn},
    {"pinch:out", Kind::PinchOut},
};

bool LooksLikeGesture(std::string_view word) {
  const std::string n = Lower(word.substr(0, std::min<std::size_t>(word.size(), 10)));
  for (std::string_view prefix : {"click:", "rclick:", "mclick:", "tap:", "longpress:", "drag:", "wheel:",
                                  "pinch:", "mouse:", "finger:"})
    if (std::string_view(n).starts_with(prefix)) return true;
  return false;
}

constexpr const char* kGestureForms =
    " (click:X,Y, rclick:X,Y, mclick:X,Y, tap:X,Y, longpress:X,Y or drag:X1,Y1,X2,Y2 with X 0..639 and Y "
    "0..479; "
    "wheel:up, wheel:down, pinch:in, pinch:out)";
constexpr const char* kRawForms =
    " (mouse:down:B:X,Y, mouse:move:X,Y, mouse:up:B:X,Y with B left, right or middle; finger:N:down:X,Y, "
    "finger:N:move:X,Y, finger:N:up:X,Y with N 0..99; finger:cancel)";

bool LooksRaw(std::string_view word) {
  const std::string n = Lower(word.substr(0, std::min<std::size_t>(word.size(), 7)));
  return n.starts_with("mouse:") || n == "finger:";
}

using What = RawPointer::What;
using Button = GestureRecogniser::Button;

struct NamedButton {
  std::string_view name;
  Button button;
};
const NamedButton kButtons[] = {
    {"left:", Button::Left}, {"right:", Button::Right}, {"middle:", Button::Middle}};

std::optional<RawPointer> RawAt(What what, std::string_view pixels) {
  int p[2];
  if (!ParsePixels(pixels, p, 2)) return std::nullopt;
  RawPointer r;
  r.what = what;
  r.x = p[0];
  r.y = p[1];
  r.slop = what >= What::TouchDown ? kTouchSlop : kMouseSlop;
  return r;
}

}  // namespace

std::optional<PointerCommand> ParseGesture(std::string_view name) {
  const std::string n = Lower(name);
  const std::string_view v(n);
  for (const NamedGesture& gesture : kSteps)
    if (v == gesture.name) return PointerCommand::Step(gesture.kind);
  int p[4];
  for (const NamedGesture& gesture : kAtPixel)
    if (v.starts_with(gesture.name)) {
      if (!ParsePixels(v.substr(gesture.name.size()), p, 2)) return std::nullopt;
      return PointerCommand::At(gesture.kind, p[0], p[1]);
    }
  if (v.starts_with("drag:") && ParsePixels(v.substr(5), p, 4))
    return PointerCommand::DragStretch(p[0], p[1], p[2], p[3], true);
  return std::nullopt;
}

std::optional<RawPointer> ParseRawPointer(std::string_view name) {
  const std::string n = Lower(name);
  std::string_view v(n);
  if (v == "finger:cancel") {
    RawPointer r;
    r.what = What::TouchCancel;
    r.slop = kTouchSlop;
    return r;
  }
  if (v.starts_with("mouse:move:")) return RawAt(What::MouseMove, v.substr(11));
  for (const auto& [prefix, what] : {std::pair<std::string_view, What>{"mouse:down:", What::MouseDown},
                                     std::pair<std::string_view, What>{"mouse:up:", What::MouseUp}}) {
    if (!v.starts_with(prefix)) continue;
    const std::string_view rest = v.substr(prefix.size());
    for (const NamedButton& b : kButtons) {
      if (!rest.starts_with(b.name)) continue;
      std::optional<RawPointer> r = RawAt(what, rest.substr(b.name.size()));
      if (r) r->button = b.button;
      return r;
    }
    return std::nullopt;
  }
  if (!v.starts_with("finger:")) return std::nullopt;
  v.remove_prefix(7);
  const std::size_t colon = v.find(':');
  std::int64_t finger;
  if (colon == std::string_view::npos || !ParseWhole(v.substr(0, colon), finger) || finger < 0 || finger > 99)
    return std::nullopt;
  v.remove_prefix(colon + 1);
  for (const auto& [prefix, what] : {std::pair<std::string_view, What>{"down:", What::TouchDown},
                                     std::pair<std::string_view, What>{"move:", What::TouchMove},
                                     std::pair<std::string_view, What>{"up:", What::TouchUp}}) {
    if (!v.starts_with(prefix)) continue;
    std::optional<RawPointer> r = RawAt(what, v.substr(prefix.size()));
    if (r) r->finger = finger;
    return r;
  }
  return std::nullopt;
}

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
    const std::optional<PointerCommand> gesture = key ? std::nullopt : ParseGesture(words[1]);
    const std::optional<RawPointer> raw = key || gesture ? std::nullopt : ParseRawPointer(words[1]);
    if (!key && !gesture && !raw) {
      error = where + (!LooksLikeGesture(words[1]) ? "unknown key " + Quoted(words[1])
                       : LooksRaw(words[1])        ? "bad gesture " + Quoted(words[1]) + kRawForms
                                                   : "bad gesture " + Quoted(words[1]) + kGestureForms);
      return false;
    }
    script.keys.push_back({ms, key.value_or(Keystroke{}), gesture, raw});
    previous = ms;
  }
  return true;
}

}  // namespace pipelink
