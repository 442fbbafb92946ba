// The day's boards: every date from the first day on gives a seed, the same
// on every machine, so a day's game needs no server.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/calendar.h"

namespace pipelink {

inline constexpr CivilDate kFirstDay{2026, 1, 1};
inline constexpr CivilDate kLastDay{9999, 12, 31};

// The date written as the number YYYYMMDD: 2026-12-31 gives 20261231, so
// --seed 20261231 plays that day's boards too.
std::uint64_t DaySeed(CivilDate day);

// "Board of 2026-12-31".
std::string DayTitle(CivilDate day);

// What a refused date was expected to be, for the messages.
inline constexpr std::string_view kDayExpected = "a date YYYY-MM-DD from 2026-01-01 to 9999-12-31";

// text as a day that has boards: a date (ParseIsoDate) from kFirstDay to
// kLastDay; nullopt for anything else.
std::optional<CivilDate> DayOfBoards(std::string_view text);

// Today by the local clock at now; nullopt, with fault saying why, when the
// clock is so far off that today has no boards.
std::optional<CivilDate> TodayOfBoards(std::chrono::system_clock::time_point now, std::string& fault);

}  // namespace pipelink
