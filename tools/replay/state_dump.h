// The game's state as one JSON object, under the game's own field names.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace pipelink {

struct Game;
struct Board;

nlohmann::json DumpBoard(const Board& b);
nlohmann::json DumpState(const Game& g, std::int64_t time_ms);

}  // namespace pipelink
