/*
 * Checks how ReadAddress turns the search part of a page address into the settings a game starts
 * from, plus a list of notes on the words it could not take. Tables pair an address with the exact
 * settings and notes expected. One test sets the result beside ParseCommandLine for the equivalent
 * arguments, and another feeds notes to NotesLine, which folds them into one line. The day tests
 * hand ReadAddress a fixed today, so no result hangs on the real clock.
 */
#include "backends/web/web_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/daily.h"
#include "flow/options.h"

namespace pipelink {
namespace {

// One address and what must come of it. A refused word still gives a result: its setting keeps the
// value it would have without the word, and the refusal shows only in notes.
struct AddressCase {
  const char* query;
  bool seeded;
  std::uint64_t seed;
  bool instant_drawing;
  bool skip_intro;
  // Compared whole, so the number of notes, their order in the address and their exact text all
  // count.
  std::vector<std::string> notes;
};

// The note texts end in "not " because each row appends the refused text in quotes. For the seed
// and the flags that is the value alone, as in "12x".
const std::string kBadSeed =
    "?seed takes a whole number from 0 to 18446744073709551615, so the clock chose these boards, not ";
// An unknown word is quoted whole, name and value, as in "speed=2", since the name itself is what
// was not understood.
const std::string kUnknown = "The page takes ?seed=N, ?daily, ?instant-drawing and ?skip-intro, not ";
const std::string kBadSkip =
    "?skip-intro takes no value, or 0, no or false to leave it off, so it is off, not ";
const std::string kBadInstant =
    "?instant-drawing takes no value, or 0, no or false to leave it off, so it is off, not ";

TEST(WebAddress, ReadsSeedsFlagsAndNamesWhatItRefusesAsGiven) {
  // 18446744073709551615 is the largest 64-bit value; one more must be refused, not wrap round to
  // 0. Names and values are percent-decoded before they are matched, so %73eed is seed and %31%32
  // is 12, but a note quotes the undecoded text. A repeated seed keeps its first value, whereas a
  // later skip-intro=0 undoes an earlier skip-intro. The page's own words and the flag values are
  // matched by case, so Seed and NO are refused, while UTM_Content passes as a sharing word.
  const std::vector<AddressCase> cases = {
      {"", false, 0, false, false, {}},
      {"?", false, 0, false, false, {}},
      {"?seed=5", true, 5, false, false, {}},
      {"seed=5", true, 5, false, false, {}},
      // Any length: the zeros lead, the number is 1.
      {"?seed=00000000000000000000000000000000001", true, 1, false, false, {}},
      {"?seed=18446744073709551615", true, 18446744073709551615u, false, false, {}},
      {"?seed=%31%32", true, 12, false, false, {}},
      {"?seed=18446744073709551616", false, 0, false, false, {kBadSeed + "\"18446744073709551616\""}},
      // The byte after the number is not dropped, and the value is shown as
      // the address has it.
      {"?seed=1%00", false, 0, false, false, {kBadSeed + "\"1%00\""}},
      {"?seed=12x", false, 0, false, false, {kBadSeed + "\"12x\""}},
      {"?seed=+1", false, 0, false, false, {kBadSeed + "\"+1\""}},
      {"?seed=-1", false, 0, false, false, {kBadSeed + "\"-1\""}},
      {"?seed=0x10", false, 0, false, false, {kBadSeed + "\"0x10\""}},
      {"?seed=", false, 0, false, false, {kBadSeed + "\"\""}},
      {"?seed", false, 0, false, false, {kBadSeed + "\"\""}},
      {"?seed=%", false, 0, false, false, {kBadSeed + "\"%\""}},
      {"?seed=1%2", false, 0, false, false, {kBadSeed + "\"1%2\""}},
      // A value too long for a line is cut where the programs cut one.
      {"?seed=0000000000000000000000000000000000000000000000000000000000001x",
       false,
       0,
       false,
       false,
       {kBadSeed + "\"000000000000000000000000000000000000000000000000000000000000\"..."}},
      // The first seed counts, as a browser's own reading of an address has it.
      {"?seed=3&seed=4", true, 3, false, false, {}},
      {"?instant-drawing", false, 0, true, false, {}},
      {"?instant-drawing=", false, 0, true, false, {}},
      {"?skip-intro", false, 0, false, true, {}},
      {"?skip-intro&instant-drawing&seed=7", true, 7, true, true, {}},
      // A flag's value, when it has one, is read.
      {"?skip-intro=0", false, 0, false, false, {}},
      {"?skip-intro=no&instant-drawing=false", false, 0, false, false, {}},
      {"?skip-intro=%30", false, 0, false, false, {}},
      {"?skip-intro&skip-intro=0", false, 0, false, false, {}},
      {"?instant-drawing=yes", false, 0, false, false, {kBadInstant + "\"yes\""}},
      {"?instant-drawing=1&skip-intro=NO",
       false,
       0,
       false,
       false,
       {kBadInstant + "\"1\"", kBadSkip + "\"NO\""}},
      {"?skip-intro=0%00", false, 0, false, false, {kBadSkip + "\"0%00\""}},
      // What sharing sites add passes unsaid, and changes nothing.
      {"?utm_source=news&utm_medium=social&utm_campaign=x&fbclid=IwAR0&gclid=Cj0&ref=producthunt",
       false,
       0,
       false,
       false,
       {}},
      {"?seed=4&UTM_Content=%00&msclkid=1&igshid=2&mc_cid=3&_ga=4&si=5&utm_", true, 4, false, false, {}},
      {"?utm=1&refs=2", false, 0, false, false, {kUnknown + "\"utm=1\"", kUnknown + "\"refs=2\""}},
      {"?%73eed=9", true, 9, false, false, {}},
      {"?&&seed=2&", true, 2, false, false, {}},
      {"?speed=2", false, 0, false, false, {kUnknown + "\"speed=2\""}},
      {"?Seed=2", false, 0, false, false, {kUnknown + "\"Seed=2\""}},
      {"?seed=abc&x&skip-intro&y=%00",
       false,
       0,
       false,
       true,
       {kBadSeed + "\"abc\"", kUnknown + "\"x\"", kUnknown + "\"y=%00\""}},
  };
  for (const AddressCase& c : cases) {
    // No day is passed here, which is enough because no row asks for ?daily.
    const AddressReading r = ReadAddress(c.query);
    EXPECT_EQ(r.asked.options.seeded, c.seeded) << c.query;
    // Rows without a usable seed expect 0, so a half-read number such as the 12 of "12x" must not
    // be left behind.
    EXPECT_EQ(r.asked.options.seed, c.seed) << c.query;
    EXPECT_EQ(r.asked.options.instant_drawing, c.instant_drawing) << c.query;
    EXPECT_EQ(r.asked.skip_intro, c.skip_intro) << c.query;
    EXPECT_EQ(r.notes, c.notes) << c.query;
  }
}

// The page asks what the same words ask of the window.
TEST(WebAddress, AsksWhatTheSameWordsAskOnTheCommandLine) {
  // The args column is what a player would type for the same game. The row with 12x and x has no
  // args: words the page refuses must leave the same settings as an empty command line.
  const struct {
    const char* query;
    std::vector<std::string> args;
  } table[] = {
      {"?skip-intro&seed=%31%32&instant-drawing", {"--skip-intro", "--seed=12", "--instant-drawing"}},
      {"?seed=18446744073709551615", {"--seed", "18446744073709551615"}},
      {"?seed=12x&x", {}},
      {"", {}},
  };
  for (const auto& t : table) {
    const CommandLine page = ReadAddress(t.query).asked;
    const CommandLine window = ParseCommandLine(t.args);
    // The window's reading is the yardstick, so the test stops here if the arguments themselves
    // did not parse; comparing with a failed reading would prove nothing.
    ASSERT_EQ(window.action, Asked::kRun) << window.error;
    EXPECT_EQ(page.action, Asked::kRun) << t.query;
    EXPECT_EQ(page.options.seeded, window.options.seeded) << t.query;
    EXPECT_EQ(page.options.seed, window.options.seed) << t.query;
    EXPECT_EQ(page.options.instant_drawing, window.options.instant_drawing) << t.query;
    EXPECT_EQ(page.skip_intro, window.skip_intro) << t.query;
    // No address in the table asks for full screen or a scale, so these two must stay at the
    // values the command line starts with.
    EXPECT_EQ(page.options.fullscreen, window.options.fullscreen) << t.query;
    EXPECT_EQ(page.options.scale, window.options.scale) << t.query;
  }
}

// The page shows one line, whatever the number of notes.
TEST(WebAddress, AllTheNotesMakeOneLineThatCountsThem) {
  // A lone note stands as it is, without a count; the counting words begin with two notes.
  EXPECT_EQ(NotesLine({}), "");
  EXPECT_EQ(NotesLine({"one"}), "one");
  EXPECT_EQ(NotesLine({"one", "two"}), "2 words of the address were not understood: one; two");
  // Only the first three notes are spelled out and the rest are counted: five notes leave 5 - 3 =
  // 2 more.
  EXPECT_EQ(NotesLine({"a", "b", "c", "d", "e"}),
            "5 words of the address were not understood: a; b; c; and 2 more");
  // Sixty unknown words, each carrying a percent-encoded escape character. The leading & makes an
  // empty first word, which adds no note, so the count stays 60.
  std::string query;
  for (int i = 0; i < 60; ++i) query += "&w" + std::to_string(i) + "=%1b[2J";
  const std::string line = NotesLine(ReadAddress(query).notes);
  // rfind with position 0 can match only at the very start, so this checks the beginning of the
  // line. The encoded %1b must appear as typed, not as a raw control character.
  EXPECT_EQ(line.rfind("60 words of the address were not understood: " + kUnknown + "\"w0=%1b[2J\"; ", 0), 0u)
      << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Three notes of 81 characters, the opening count, the separators and "and 57 more" come to
  // about 305, so the limit fails if notes beyond the third are written out.
  EXPECT_LT(line.size(), 400u);
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

TEST(WebAddress, DailyPlaysTheDaysSeedAndTodaysWhenTheDateIsRefused) {
  // The last day of a year, so that 2027-01-01 in the table is a day still to come; such a day is
  // accepted.
  const CivilDate today{2026, 12, 31};
  struct Case {
    const char* query;
    // Empty when the address asks for no day; the seed is then not looked at in this test.
    std::optional<CivilDate> day;
    std::vector<std::string> notes;
  };
  const std::string refused =
      "?daily takes a date YYYY-MM-DD from 2026-01-01 to 9999-12-31, so these are today's boards, not ";
  // A refused date falls back to today and not to a game without a day. 2025-12-31 is one day
  // before the first allowed, 2026 has no 29 February, and 10000-01-01 lies one day past the last.
  // A day wins over a seed even when the seed comes first, and of two days the first counts.
  const std::vector<Case> cases = {
      {"?daily", today, {}},
      {"?daily=", today, {}},
      {"?daily=2027-01-01", CivilDate{2027, 1, 1}, {}},
      {"?daily=2027%2D01%2D01&skip-intro", CivilDate{2027, 1, 1}, {}},
      {"?daily=2025-12-31", today, {refused + "\"2025-12-31\""}},
      {"?daily=2026-02-29", today, {refused + "\"2026-02-29\""}},
      {"?daily=10000-01-01", today, {refused + "\"10000-01-01\""}},
      {"?daily=tomorrow", today, {refused + "\"tomorrow\""}},
      {"?seed=7&daily=2026-06-01",
       CivilDate{2026, 6, 1},
       {"?daily chooses the boards, so ?seed is left aside"}},
      {"?daily=2026-06-01&daily=2026-06-02", CivilDate{2026, 6, 1}, {}},
      {"?seed=7", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const AddressReading r = ReadAddress(c.query, today);
    EXPECT_EQ(r.asked.daily_date, c.day) << c.query;
    EXPECT_EQ(r.notes, c.notes) << c.query;
    // A day reaches the game as an ordinary seed, so both the date and the seed made from it have
    // to be set, including where ?seed=7 stood beside it.
    if (c.day) {
      EXPECT_TRUE(r.asked.options.seeded) << c.query;
      EXPECT_EQ(r.asked.options.seed, DaySeed(*c.day)) << c.query;
    }
  }
  // A clock so far off that today has no boards: the clock's own boards.
  const AddressReading off = ReadAddress("?daily", std::nullopt);
  // With no today to fall back on, neither a date nor a seed may be set, and the note gives the
  // reason.
  EXPECT_FALSE(off.asked.daily_date);
  EXPECT_FALSE(off.asked.options.seeded);
  EXPECT_EQ(off.notes,
            (std::vector<std::string>{"?daily: this device's clock gives a day without boards (they "
                                      "run from 2026-01-01 to 9999-12-31), so the clock chose these "
                                      "boards"}));
}

}  // namespace
}  // namespace pipelink
