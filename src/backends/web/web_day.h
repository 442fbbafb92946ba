// The page's side of the day's boards: the wall clock as the browser reads
// it, the day said outside the picture, and each level's first board
// published for the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "game/game.h"
#include "platform/calendar.h"

namespace pipelink {

// std::chrono's clock would bring the C library's printf along, for an error
// it never reports, and the page is held to 300 KB.
std::chrono::system_clock::time_point WallClock();

// Today by the device's clock, when it has boards.
std::optional<CivilDate> TodayOfBoards(std::chrono::system_clock::time_point now);

// The page's title says the day and its seed.
void ShowDay(CivilDate day, std::uint64_t seed);

// The board once generated: when the level or the board's shape and ends
// change in a level.
struct PublishedBoard {
  int level = -1, width = -1, height = -1, entry_x = -1, entry_y = -1, exit_x = -1, exit_y = -1;
  bool operator==(const PublishedBoard&) const = default;
};
void PublishBoard(const Game& g, PublishedBoard& last);

}  // namespace pipelink
