// The two speaker effects.
#pragma once

namespace pipelink {

struct Game;

// A 4 ms tick of 400 Hz after a successful turn, when sound is on.
void Click(Game& g);
// The low buzz for turning a fixed link: 25 ms after F, 250 ms after D or S.
void RefusalBuzz(Game& g, int ms);

}  // namespace pipelink
