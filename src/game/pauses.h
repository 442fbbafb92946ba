// The game's timed waits.
#pragma once

namespace pipelink {

struct Game;

// Every wait of the game goes through here, its milliseconds passed on unchanged.
void Pause(Game& g, int ms);

// Around the slow repaint of the time-out's blackout and of F6.
inline constexpr int kBeforeSlowRepaintMs = 444, kAfterSlowRepaintMs = 1444;

// The wait that ends every pass of a polling loop, so that the program sleeps
// between passes instead of spinning.
inline constexpr int kPassMs = 8;
void PassWait(Game& g);

}  // namespace pipelink
