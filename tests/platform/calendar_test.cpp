/*
 * Checks the turning of dates into day numbers and back, the strict reading of ISO dates, and
 * local stamps with their UTC offset. Day arithmetic is tried on known values and then on a long
 * unbroken run of days. The stamp test sets the time zone before making each local moment, since
 * the offset written comes from it.
 */
#include "platform/calendar.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

namespace pipelink {
namespace {

TEST(Calendar, DaysCountFromTheEpochAcrossLeapRules) {
  struct Case {
    CivilDate date;
    std::int64_t days;
  };
  // Day 0 is 1970-01-01 and earlier dates are negative. The rows of 2000, 2100 and 1900 sit around
  // the century rule: 2000 has a 29 February, the other two do not.
  const Case table[] = {
      {{1970, 1, 1}, 0},     {{1969, 12, 31}, -1},      {{2000, 2, 29}, 11016},
      {{2000, 3, 1}, 11017}, {{2026, 1, 1}, 20454},     {{2026, 12, 31}, 20818},
      {{2100, 3, 1}, 47541}, {{9999, 12, 31}, 2932896}, {{1900, 3, 1}, -25508},
  };
  for (const Case& c : table) {
    EXPECT_EQ(DaysFromCivil(c.date), c.days) << IsoDate(c.date);
    EXPECT_EQ(CivilFromDays(c.days), c.date) << c.days;
  }
  // Every day of four centuries turns into the next date and back.
  for (std::int64_t d = DaysFromCivil({1999, 12, 31}); d < DaysFromCivil({2401, 1, 1}); ++d) {
    // The Gregorian calendar repeats every 400 years, so this run meets each kind of month and
    // year end, from the step into 2000 to the step into 2401.
    const CivilDate a = CivilFromDays(d), b = CivilFromDays(d + 1);
    ASSERT_EQ(DaysFromCivil(a), d);
    const bool next_day = b.year == a.year && b.month == a.month && b.day == a.day + 1;
    const bool next_month =
        b.year == a.year && b.month == a.month + 1 && b.day == 1 && a.day == DaysInMonth(a.year, a.month);
    const bool next_year = b.year == a.year + 1 && b.month == 1 && b.day == 1 && a.month == 12 && a.day == 31;
    ASSERT_TRUE(next_day || next_month || next_year) << IsoDate(a) << " then " << IsoDate(b);
  }
}

TEST(Calendar, OnlyWholeDatesThatExistAreRead) {
  EXPECT_EQ(ParseIsoDate("2026-12-31"), (CivilDate{2026, 12, 31}));
  EXPECT_EQ(ParseIsoDate("2028-02-29"), (CivilDate{2028, 2, 29}));
  EXPECT_EQ(ParseIsoDate("2000-02-29"), (CivilDate{2000, 2, 29}));
  // Besides dates that do not exist, these try missing zeros, other separators, surrounding
  // spaces, signs in place of digits and a full-width digit.
  for (const char* bad : {"2026-02-29", "2100-02-29", "2026-04-31", "2026-13-01", "2026-00-10", "2026-01-00",
                          "2026-1-01", "2026-01-1", "26-01-01", "2026/01/01", "2026-01-01 ", " 2026-01-01",
                          "+026-01-01", "2026-+1-01", "２026-01-01", "", "today"})
    EXPECT_FALSE(ParseIsoDate(bad)) << bad;
  EXPECT_EQ(IsoDate({987, 3, 4}), "0987-03-04");
}

TEST(Calendar, LocalStampCarriesTheZonesOffsetAndReadsBack) {
  test::TimeZone berlin("Europe/Berlin");
  const LocalStamp winter = LocalStampAt(test::LocalMoment(2026, 1, 2, 3, 4));
  EXPECT_EQ(IsoStamp(winter), "2026-01-02T03:04:00+01:00");
  const LocalStamp summer = LocalStampAt(test::LocalMoment(2026, 7, 1, 23, 59));
  EXPECT_EQ(IsoStamp(summer), "2026-07-01T23:59:00+02:00");
  {
    // A zone west of Greenwich with a half-hour offset: the sign must cover the minutes as well as
    // the hours.
    test::TimeZone west("America/St_Johns");
    EXPECT_EQ(IsoStamp(LocalStampAt(test::LocalMoment(2026, 12, 31, 23, 30))), "2026-12-31T23:30:00-03:30");
  }
  // The offset is kept as written, not converted to the zone in force.
  const std::optional<LocalStamp> back = ParseIsoStamp("2026-12-31T23:30:00-03:30");
  ASSERT_TRUE(back);
  EXPECT_EQ(IsoStamp(*back), "2026-12-31T23:30:00-03:30");
  for (const char* bad : {"2026-12-31T24:00:00+01:00", "2026-12-31 23:30:00+01:00", "2026-12-31T23:30:00Z",
                          "2026-02-30T10:00:00+01:00", "2026-12-31T23:30:00+0100"})
    EXPECT_FALSE(ParseIsoStamp(bad)) << bad;
}

}  // namespace
}  // namespace pipelink
