// The spine of the game: start-up, title and notice, the level loop, the
// closing screen.
#pragma once

namespace pipelink {

struct Game;

// Starts graphics; on failure prints one console line and ends the program.
void StartGraphics(Game& g);
void RunGame(Game& g);

}  // namespace pipelink
