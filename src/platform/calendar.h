// Dates of the civil calendar (Gregorian, carried back before its start) and
// the local clock's reading of a moment, for the day's boards and the records.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pipelink {

struct CivilDate {
  int year = 1970, month = 1, day = 1;
  auto operator<=>(const CivilDate&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Days since 1970-01-01 (negative before it), and back.
std::int64_t DaysFromCivil(CivilDate d);
CivilDate CivilFromDays(std::int64_t days);

// "2026-12-31": four digits, two, two, with '-' between, and a day the
// month has. Nothing else is a date.
std::optional<CivilDate> ParseIsoDate(std::string_view text);
std::string IsoDate(CivilDate d);

// A moment as the local clock shows it, with the zone's offset from UTC.
struct LocalStamp {
  CivilDate date;
  int hour = 0, minute = 0, second = 0;
  int utc_offset_minutes = 0;
};
LocalStamp LocalStampAt(std::chrono::system_clock::time_point at);
// "2026-12-31T23:59:07+01:00".
std::string IsoStamp(const LocalStamp& s);
std::optional<LocalStamp> ParseIsoStamp(std::string_view text);

}  // namespace pipelink
