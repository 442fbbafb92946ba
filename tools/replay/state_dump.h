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
// Writes through a temporary file, so a failed write leaves no half file.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace pipelink
