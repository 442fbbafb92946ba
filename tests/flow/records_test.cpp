/*
 * Checks the records' text form, the summary drawn from them, their merging and the lines shown to
 * the player, on values in memory with no file touched. Games are made by DayGame from stamps made
 * by At, which depends on the process's time zone, so each test that builds games first holds a
 * test::TimeZone for its whole length. Whole records are mostly compared through RecordsText, and
 * the first two tests pin that text down: what it looks like, that it reads back, and what the
 * parser refuses.
 */
#include "flow/records.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

namespace pipelink {
namespace {

// The arguments are a wall clock's reading in the zone now in force, and the offset comes from
// that zone: under Europe/Berlin, 2026-12-31 23:59 gets +01:00 and 2027-07-01 08:00 gets +02:00.
// Call it only while the test's TimeZone is alive.
LocalStamp At(int y, int mo, int d, int h, int mi) {
  return LocalStampAt(test::LocalMoment(y, mo, d, h, mi));
}

// A day's game of the day it was begun on.
GameRecord DayGame(const LocalStamp& started, std::vector<LevelResult> levels = {}, int hints = 0) {
  GameRecord r;
  r.started = started;
  // A day equal to the date of the start is what lets a game count for the streak and for today.
  // Tests that need a seeded game reset it afterwards.
  r.day = started.date;
  r.seed = 0;
  r.levels = std::move(levels);
  // One more than the results listed, so five results give "reached 6" and none gives "reached 1".
  // The size is read from r.levels because the argument has already been moved from.
  r.levels_reached = static_cast<int>(r.levels.size()) + 1;
  r.hints = hints;
  return r;
}

// The numbers are the percentage of the clock left. Both 81.25 and 3.5 are exact in binary and fit
// the two decimals of the text, so levels read back can be compared with ==. They also fall on
// different sides of the result line's choice between a green and a yellow square.
const LevelResult kEarly{LevelEnd::Solved, 81.25}, kLate{LevelEnd::Solved, 3.5},
    kGaveUp{LevelEnd::GivenUp, 0}, kLost{LevelEnd::Lost, 0}, kQuit{LevelEnd::Quit, 0};

TEST(Records, TextReadsBackAsItWasWritten) {
  test::TimeZone zone("Europe/Berlin");
  std::vector<GameRecord> records = {
      DayGame(At(2026, 12, 31, 23, 59), {kEarly, kLate, kGaveUp, kLost, kQuit}, 7),
      DayGame(At(2027, 7, 1, 8, 0))};
  records[1].day.reset();
  // The largest 64-bit unsigned value, which a parser going through a signed integer or a double
  // could not bring back.
  records[1].seed = 18446744073709551615u;
  const std::string text = RecordsText(records);
  EXPECT_EQ(
      text,
      "pipelink records 1\n"
      "game 2026-12-31T23:59:00+01:00 day 2026-12-31 seed 0 reached 6 hints 7 levels S81.25 S3.50 G L Q\n"
      "game 2027-07-01T08:00:00+02:00 day - seed 18446744073709551615 reached 1 hints 0 levels\n"
      "end 2\n");
  const auto back = ParseRecords(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(RecordsText(*back), text);
  // The text alone would not show a misreading that is undone on writing, so the parsed levels are
  // compared as values too.
  EXPECT_EQ((*back)[0].levels, records[0].levels);
  EXPECT_EQ((*back)[0].LevelsSolved(), 2);
  EXPECT_EQ(ParseRecords("pipelink records 1\nend 0\n")->size(), 0u);
}

TEST(Records, AnythingButWholeRecordsIsRefused) {
  const std::string game =
      "game 2026-12-31T10:00:00+01:00 day 2026-12-31 seed 20261231 reached 2 hints 0 levels S50.00\n";
  const std::string header = "pipelink records 1\n";
  // The rows after the foreign file each spoil one thing in an otherwise whole text: fewer levels
  // reached than results, a day a year before the start, a signed seed, more than 100% of the
  // clock, an unknown result letter, a doubled space, and a carriage return before the newline.
  const std::string table[] = {
      "",
      "\n",
      header,                                     // no end
      header + game,                              // cut short before the end
      header + game + "end 1",                    // the last line cut short
      header + game + "end 2\n",                  // the count is not the games'
      header + game + "end 1\nend 1\n",           // more after the end
      "pipelink records 2\n" + game + "end 1\n",  // a later kind
      "[settings]\nvolume=3\n",                   // someone else's
      header + "game 2026-12-31T10:00:00+01:00 day 2026-12-31 seed 1 reached 0 hints 0 levels S1.00\nend 1\n",
      header + "game 2026-12-31T10:00:00+01:00 day 2025-12-31 seed 1 reached 1 hints 0 levels\nend 1\n",
      header + "game 2026-12-31T10:00:00+01:00 day - seed -1 reached 1 hints 0 levels\nend 1\n",
      header + "game 2026-12-31T10:00:00+01:00 day - seed 1 reached 1 hints 0 levels S100.01\nend 1\n",
      header + "game 2026-12-31T10:00:00+01:00 day - seed 1 reached 1 hints 0 levels X\nend 1\n",
      header + "game 2026-12-31T10:00:00+01:00 day - seed 1 reached 1 hints 0  levels\nend 1\n",
      header + "game 2026-12-31T10:00:00+01:00 day - seed 1 reached 1 hints 0 levels\r\nend 1\n",
  };
  for (const std::string& t : table) EXPECT_FALSE(ParseRecords(t)) << t;
  // The counterpart to the refusals: the same game line with a matching count is read, so the cut
  // and miscounted rows above fail for their endings and not for the game in them.
  EXPECT_TRUE(ParseRecords(header + game + "end 1\n"));
}

// Games begun just after midnight and just before it, so that the days in a
// row by the local date are days apart by UTC's or by 24-hour steps: across
// the spring change (29 March, a day of 23 hours), the autumn change (25
// October, 25 hours) and the ends of March and October.
TEST(Records, TheStreakCountsLocalDatesAcrossMonthsEndsAndClockChanges) {
  test::TimeZone zone("Europe/Berlin");
  struct Span {
    int month, first, last;  // days of 2026
  };
  for (const Span span : {Span{3, 27, 31}, Span{10, 23, 31}}) {
    std::vector<GameRecord> records;
    // Odd days begin at 00:20 and even ones at 23:40, so neighbours are either 40 minutes or
    // nearly two days apart. In Berlin, 00:20 on 29 March is 23:20 UTC on the 28th, the same UTC
    // date as the game before it; counting by UTC would lose a day there.
    for (int d = span.first; d <= span.last; ++d)
      records.push_back(DayGame(At(2026, span.month, d, d % 2 ? 0 : 23, d % 2 ? 20 : 40)));
    records.push_back(DayGame(At(2026, span.month + 1, 1, 0, 5)));
    records.push_back(DayGame(At(2026, span.month + 1, 2, 23, 55)));
    // Both ends of the span count, plus the two days added in the next month: 27 to 31 March gives
    // 5 + 2 = 7, and 23 to 31 October gives 9 + 2 = 11.
    const int days = span.last - span.first + 3;
    const CivilDate next{2026, span.month + 1, 2};
    EXPECT_EQ(Summarize(records, next).streak, days) << span.month;
    EXPECT_EQ(Summarize(records, next).longest_streak, days);
    // Not yet played today: the streak still stands from yesterday.
    EXPECT_EQ(Summarize(records, {2026, span.month + 1, 3}).streak, days);
    // A day missed ends it.
    EXPECT_EQ(Summarize(records, {2026, span.month + 1, 4}).streak, 0);
    // Index 2 is the day of the clock change itself, 29 March or 25 October. Two days remain
    // before the gap and days - 3 after it, 4 in spring and 8 in autumn, so the later run is both
    // the current streak and the longest.
    records.erase(records.begin() + 2);
    EXPECT_EQ(Summarize(records, next).streak, days - 3);
    EXPECT_EQ(Summarize(records, next).longest_streak, days - 3);
  }
}

TEST(Records, OnlyADaysOwnBoardsPlayedOnItCountForTheStreak) {
  test::TimeZone zone("Europe/Berlin");
  // Two games that must not count: the board of 1 May played a day late, and a game on 1 May with
  // no day at all. Were either accepted, there would be a streak of 1 standing from yesterday or a
  // result for today.
  GameRecord yesterday_board_today = DayGame(At(2026, 5, 2, 10, 0));
  yesterday_board_today.day = CivilDate{2026, 5, 1};
  GameRecord seeded = DayGame(At(2026, 5, 1, 10, 0));
  seeded.day.reset();
  const RecordsSummary s = Summarize({yesterday_board_today, seeded}, {2026, 5, 2});
  EXPECT_EQ(s.streak, 0);
  EXPECT_FALSE(s.today);
}

TEST(Records, BestsAndTodaysFirstResult) {
  test::TimeZone zone("Europe/Berlin");
  // A game without a day still competes for the bests, dated by its start: its three solved levels
  // are the most, while the streak stays at 1 because 1 April has no day's game.
  GameRecord seeded = DayGame(At(2026, 4, 1, 9, 0), {kLate, kLate, kLate, kGaveUp});
  seeded.day.reset();
  const std::vector<GameRecord> records = {
      seeded,
      DayGame(At(2026, 4, 2, 9, 0), {kEarly, kQuit}, 2),
      DayGame(At(2026, 4, 2, 10, 0), {kLate, kLate, kLost}, 0),
  };
  const RecordsSummary s = Summarize(records, {2026, 4, 2});
  EXPECT_EQ(s.games, 3);
  EXPECT_EQ(s.most_solved, 3);
  EXPECT_EQ(s.most_solved_on, (CivilDate{2026, 4, 1}));
  EXPECT_EQ(s.quickest, 81.25);
  EXPECT_EQ(s.quickest_on, (CivilDate{2026, 4, 2}));
  ASSERT_TRUE(s.today);
  // Two games were played on this day's board. The earlier one, with 2 hints, is today's result
  // even though the later one solved more levels.
  EXPECT_EQ(s.today->hints, 2);
  EXPECT_EQ(SummaryLines(s),
            (std::vector<std::string>{"Today: 1 level solved, 2 hints", "Streak: 1 day (longest 1 day)",
                                      "Most levels in a game: 3 (2026-04-01)",
                                      "Quickest solve: 81.25% of the clock left (2026-04-02)"}));
  // With no records the bests carry no date, and the quickest solve is put in words rather than as
  // a percentage.
  EXPECT_EQ(SummaryLines(Summarize({}, {2026, 4, 2})),
            (std::vector<std::string>{"Today: not played yet", "Streak: 0 days (longest 0 days)",
                                      "Most levels in a game: 0", "Quickest solve: none yet"}));
}

// Records carried from a phone's app to its browser and back: the games of
// both, in the order they began, each once.
TEST(Records, MergingKeepsEveryGameOnceInTheOrderTheyBegan) {
  test::TimeZone zone("Europe/Berlin");
  const std::vector<GameRecord> phone = {DayGame(At(2026, 12, 30, 9, 0), {kEarly}, 1),
                                         DayGame(At(2026, 12, 31, 9, 0), {kLate, kQuit}, 0)};
  // The second game is the phone's own, so merging must drop one copy; the evening game of 30
  // December belongs between the phone's two.
  std::vector<GameRecord> browser = {DayGame(At(2026, 12, 30, 21, 0), {kLost}), phone[1]};

  EXPECT_EQ(RecordsText(MergeRecords({}, phone)), RecordsText(phone));
  EXPECT_EQ(RecordsText(MergeRecords(phone, phone)), RecordsText(phone));
  const std::vector<GameRecord> both = MergeRecords(browser, phone);
  EXPECT_EQ(RecordsText(both), RecordsText({phone[0], browser[0], phone[1]}));
  // Merging in games already present changes nothing, so carrying records over repeatedly does not
  // make them grow.
  EXPECT_EQ(RecordsText(MergeRecords(both, browser)), RecordsText(both));

  // One field apart is another game; a game begun abroad takes its place by
  // the moment it began, not by its clock's reading.
  GameRecord other = phone[0];
  other.hints = 2;
  GameRecord abroad = phone[0];
  abroad.started.hour = 8;  // 08:30 in London is 09:30 here
  abroad.started.minute = 30;
  abroad.started.utc_offset_minutes = 0;
  // By clock reading 08:30 would come first, but as a moment it follows both 09:00 games. Those
  // two began at the same moment and differ only in hints; the one from the first argument stays
  // ahead.
  const std::vector<GameRecord> merged = MergeRecords(phone, {abroad, other});
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0].hints, 1);
  EXPECT_EQ(merged[1].hints, 2);
  EXPECT_EQ(merged[2].started.utc_offset_minutes, 0);
  EXPECT_EQ(RecordsText({merged[3]}), RecordsText({phone[1]}));
}

TEST(Records, ThePanelTellsThisGameBeforeTodayTheStreakAndTheBests) {
  test::TimeZone zone("Europe/Berlin");
  const struct {
    GameRecord game;
    std::string first;
  } table[] = {
      {DayGame(At(2026, 12, 31, 10, 0), {kEarly, kGaveUp}, 1), "This game: 1 level solved of 3, 1 hint"},
      {DayGame(At(2026, 12, 31, 10, 0), {kEarly, kLate, kQuit}, 0),
       "This game: 2 levels solved of 4, 0 hints"},
      {DayGame(At(2026, 12, 31, 10, 0), {}, 2), "This game: 0 levels solved of 1, 2 hints"},
  };
  for (const auto& t : table) {
    // The game of the day before makes the streak 2, so the panel's streak must come from all the
    // records and not just from the game it opens with.
    const RecordsSummary s = Summarize({DayGame(At(2026, 12, 30, 9, 0), {kLate}), t.game}, {2026, 12, 31});
    const std::vector<std::string> lines = PanelLines(t.game, s);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], t.first);
    // The panel is this game's line followed by the summary's four lines unchanged.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), SummaryLines(s));
    EXPECT_EQ(lines[2], "Streak: 2 days (longest 2 days)");
  }
}

TEST(Records, TheResultLineTellsEachLevelsEndAndNothingOfTheBoard) {
  test::TimeZone zone("UTC");
  // Solved levels with 81.25% and 50% left give green squares and 3.5% a yellow one; a loss is
  // red. Given up and quit share the black square, so the line does not tell them apart.
  GameRecord r =
      DayGame(At(2026, 12, 31, 20, 0), {kEarly, kLate, kGaveUp, kLost, kQuit, {LevelEnd::Solved, 50}}, 1);
  r.seed = 20261231;
  EXPECT_EQ(ResultLine(r),
            "Pipelink, Board of 2026-12-31: \U0001F7E9\U0001F7E8\u2B1B\U0001F7E5\u2B1B\U0001F7E9 1 hint");
  // With no results a dash stands in for the squares, and the optional second argument goes on a
  // line of its own.
  EXPECT_EQ(ResultLine(DayGame(At(2026, 12, 31, 20, 0)), "https://example.org/#w"),
            "Pipelink, Board of 2026-12-31: - 0 hints\nhttps://example.org/#w");
}

}  // namespace
}  // namespace pipelink
