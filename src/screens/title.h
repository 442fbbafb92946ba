#pragma once

namespace pipelink {

struct Game;

// The title sequence; returns with the key that ended it still waiting.
void RunTitle(Game& g);

}  // namespace pipelink
