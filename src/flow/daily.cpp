#include "flow/daily.h"

namespace pipelink {

std::uint64_t DaySeed(CivilDate day) {
  return static_cast<std::uint64_t>(day.year) * 10000 + static_cast<std::uint64_t>(day.month) * 100 +
         static_cast<std::uint64_t>(day.day);
}

std::string DayTitle(CivilDate day) { return "Board of " + IsoDate(day); }

std::optional<CivilDate> DayOfBoards(std::string_view text) {
  const std::optional<CivilDate> day = ParseIsoDate(text);
  if (!day || *day < kFirstDay || *day > kLastDay) return std::nullopt;
  return day;
}

std::optional<CivilDate> TodayOfBoards(std::chrono::system_clock::time_point now, std::string& fault) {
  const CivilDate today = LocalStampAt(now).date;
  if (today >= kFirstDay && today <= kLastDay) return today;
  fault = "the local clock says today is " + IsoDate(today) + ", a day without boards: expected " +
          std::string(kDayExpected);
  return std::nullopt;
}

}  // namespace pipelink
