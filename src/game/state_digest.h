// What a recording says of the game: which rules and boards it was played
// under, and a digest of where the game stood.
#pragma once

#include <cstdint>

namespace pipelink {

struct Game;

// Moves whenever a seed's boards or the rules of play change, so that a
// recording made before is refused by name instead of misplayed.
inline constexpr std::uint32_t kGameRevision = 1;

// The board in play and everything the rules and the view keep about it,
// with both random streams: two games that agree on it play on alike.
std::uint64_t StateDigest(const Game& g);

}  // namespace pipelink
