/*
 * Turns the search part of a page address into the options a command line would give, with a list
 * of notes on what was refused. ReadAddress cuts the text at each '&', decodes the pieces after
 * the cut and gathers everything in one AddressReading, to which ReadFlag adds notes of its own.
 * The choice between a daily date and a seed waits until the loop has ended, so it does not matter
 * which of the two comes first. NotesLine folds such a list into one line.
 */
#include "backends/web/web_address.h"

#include <algorithm>
#include <array>
#include <utility>

#include "flow/daily.h"
#include "platform/command_line.h"
#include "platform/flag_value.h"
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
    // "%41" gives 4 * 16 + 1 = 65, an 'A', and the index then skips both digits. A '%' with fewer
    // than two characters after it fails the length test and is copied unchanged.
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

// What sharing sites, mail and analytics add to a link they pass on.
bool IsSharingWord(std::string name) {
  // The name is a by-value copy, so lowering it leaves the caller's spelling alone. Only A to Z
  // change: "UTM_Source" matches the prefix below, while the other words must match whole.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  static constexpr std::array<std::string_view, 24> kWords = {
      "fbclid", "gclid",  "gclsrc",    "dclid",   "gbraid", "wbraid",  "msclkid", "yclid",
      "twclid", "ttclid", "li_fat_id", "igshid",  "igsh",   "mc_cid",  "mc_eid",  "_ga",
      "_gl",    "_hsenc", "_hsmi",     "mkt_tok", "ref",    "ref_src", "ref_url", "si"};
  return name.starts_with("utm_") || std::find(kWords.begin(), kWords.end(), name) != kWords.end();
}

// ?instant-drawing and ?skip-intro: on, off, or a note and off.
bool ReadFlag(std::string_view name, std::string_view part, std::vector<std::string>& notes) {
  const std::size_t eq = part.find('=');
  const std::string_view raw = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
  const std::string value = Decoded(raw);
  // A flag without '=' is passed as nullopt and one with a bare '=' as an empty string, so
  // ReadFlagValue can tell them apart. The decoded value is a named local because the view passed
  // here points into it.
  switch (
      ReadFlagValue(eq == std::string_view::npos ? std::nullopt : std::optional<std::string_view>(value))) {
    case FlagValue::kOn:
      return true;
    case FlagValue::kOff:
      return false;
    case FlagValue::kRefused:
      break;
  }
  // Appended piece by piece: "?" + name + ... makes MinGW's GCC 12 warn of an
  // overlap that cannot happen (-Wrestrict).
  std::string note = "?";
  note.append(name).append(" takes ").append(kFlagValues).append(", so it is off, not ").append(Quoted(raw));
  notes.push_back(std::move(note));
  return false;
}

// Enough of them to read in the one line; the count says the rest.
constexpr std::size_t kNotesInLine = 3;

}  // namespace

std::string NotesLine(const std::vector<std::string>& notes) {
  if (notes.empty()) return {};
  if (notes.size() == 1) return notes.front();
  std::string line = std::to_string(notes.size()) + " words of the address were not understood: ";
  // Five notes give the count 5, the first three parted by "; ", and then "and 2 more".
  for (std::size_t i = 0; i < notes.size() && i < kNotesInLine; ++i) line += (i ? "; " : "") + notes[i];
  if (notes.size() > kNotesInLine) line += "; and " + std::to_string(notes.size() - kNotesInLine) + " more";
  return line;
}

AddressReading ReadAddress(std::string_view query, std::optional<CivilDate> today) {
  AddressReading r;
  bool daily_seen = false;
  if (query.starts_with('?')) query.remove_prefix(1);
  bool seed_seen = false;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    // The rest is cut off before any decoding, so an encoded "%26" inside a value never splits it.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    const std::string name = Decoded(part.substr(0, eq));
    const std::string_view raw_value =
        eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    if (name == "seed") {
      // A later seed is dropped without a note, even when the first one was refused.
      if (seed_seen) continue;
      seed_seen = true;
      WindowOptions& o = r.asked.options;
      o.seeded = ReadSeed(Decoded(raw_value), o.seed);
      if (!o.seeded) {
        // A refused value must leave no seed behind, whatever ReadSeed did to its output.
        o.seed = 0;
        r.notes.push_back("?seed takes " + SeedValues() + ", so the clock chose these boards, not " +
                          Quoted(raw_value));
      }
    } else if (name == "daily") {
      if (daily_seen) continue;
      daily_seen = r.asked.daily = true;
      const std::string date = Decoded(raw_value);
      // Both "?daily" and "?daily=" leave the date unset, to be filled in from today after the
      // loop.
      if (date.empty()) continue;
      r.asked.daily_date = DayOfBoards(date);
      if (!r.asked.daily_date)
        r.notes.push_back("?daily takes " + std::string(kDayExpected) +
                          ", so these are today's boards, not " + Quoted(raw_value));
    } else if (name == "instant-drawing") {
      // Unlike the seed and the day, a repeated flag is read again and the last one wins.
      r.asked.options.instant_drawing = ReadFlag(name, part, r.notes);
    } else if (name == "skip-intro") {
      r.asked.skip_intro = ReadFlag(name, part, r.notes);
    } else if (IsSharingWord(name)) {
      continue;
    } else {
      r.notes.push_back("The page takes ?seed=N, ?daily, ?instant-drawing and ?skip-intro, not " +
                        Quoted(part));
    }
  }
  if (!r.asked.daily) return r;
  if (!r.asked.daily_date) r.asked.daily_date = today;
  WindowOptions& o = r.asked.options;
  if (!r.asked.daily_date) {
    r.asked.daily = false;
    r.notes.push_back("?daily: this device's clock gives a day without boards (they run from " +
                      IsoDate(kFirstDay) + " to " + IsoDate(kLastDay) + "), so the clock chose these boards");
    return r;
  }
  // The seed was already stored by the loop; the day's seed overwrites it here, and the note tells
  // the player so.
  if (seed_seen) r.notes.push_back("?daily chooses the boards, so ?seed is left aside");
  o.seeded = true;
  o.seed = DaySeed(*r.asked.daily_date);
  return r;
}

}  // namespace pipelink
