/*
 * Checks how a date becomes a daily board's seed and title, which date texts are accepted, and how
 * a moment becomes a local date under different time zones.
 */
#include "flow/daily.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

namespace pipelink {
namespace {

TEST(Daily, TheSeedIsTheDateAsANumber) {
  EXPECT_EQ(DaySeed({2026, 12, 31}), 20261231u);
  EXPECT_EQ(DaySeed({2027, 1, 1}), 20270101u);
  EXPECT_EQ(DaySeed(kLastDay), 99991231u);
  EXPECT_EQ(DayTitle({2026, 1, 5}), "Board of 2026-01-05");
}

TEST(Daily, OnlyDaysFromTheFirstToTheLastHaveBoards) {
  EXPECT_EQ(DayOfBoards("2026-01-01"), kFirstDay);
  EXPECT_EQ(DayOfBoards("9999-12-31"), kLastDay);
  // The day before the first, 29 February of a non-leap year, a day 32 and a five-digit year are
  // among the refusals.
  for (const char* none : {"2025-12-31", "0000-01-01", "2026-02-29", "2026-12-32", "10000-01-01", ""})
    EXPECT_FALSE(DayOfBoards(none)) << none;
}

TEST(Daily, TodayIsTheLocalDateNotUtcs) {
  std::string fault;
  {
    // 23:30 on the last day of the year in Berlin is already the next day in
    // UTC+14 and still the day before in UTC-10.
    test::TimeZone berlin("Europe/Berlin");
    // Made once, while Berlin is the zone: 22:30 UTC, hence 12:30 on 1 January in Kiritimati but
    // 12:30 on 31 December in Honolulu.
    const auto moment = test::LocalMoment(2026, 12, 31, 23, 30);
    EXPECT_EQ(TodayOfBoards(moment, fault), (CivilDate{2026, 12, 31}));
    test::TimeZone line("Pacific/Kiritimati");
    EXPECT_EQ(TodayOfBoards(moment, fault), (CivilDate{2027, 1, 1}));
    test::TimeZone hawaii("Pacific/Honolulu");
    EXPECT_EQ(TodayOfBoards(moment, fault), (CivilDate{2026, 12, 31}));
  }
  test::TimeZone utc("UTC");
  // One minute before the first day: no date comes back, and fault holds the reason.
  EXPECT_FALSE(TodayOfBoards(test::LocalMoment(2025, 12, 31, 23, 59), fault));
  EXPECT_EQ(fault,
            "the local clock says today is 2025-12-31, a day without boards: expected a date YYYY-MM-DD from "
            "2026-01-01 to 9999-12-31");
}

}  // namespace
}  // namespace pipelink
