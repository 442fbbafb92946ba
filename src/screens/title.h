#pragma once

namespace pipelink {

struct Game;
struct Board;

// The title sequence; returns with the key that ended it still waiting.
void RunTitle(Game& g);

// The title's pipes keep this inset however its board is shown.
inline constexpr int kTitlePipeInsetPercent = 32;

// Sets the title board's 15 x 9 cells to walls and lays the picture in them,
// every piece as it is seen once the board has turned back.
void PlaceTitlePicture(Board& b);

}  // namespace pipelink
