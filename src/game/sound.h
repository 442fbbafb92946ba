// Timed waits and the two speaker effects.
#pragma once

namespace pipelink {

struct Game;

void Pause(Game& g, int ms);
// A 4 ms tick of 400 Hz after a successful turn, when sound is on.
void Click(Game& g);
// The low buzz for turning a fixed link: 25 ms after F, 250 ms after D or S.
void RefusalBuzz(Game& g, int ms);

// The wait that ends every pass of a polling loop, so that the program sleeps
// between passes instead of spinning.
inline constexpr int kPassMs = 8;
void PassWait(Game& g);

}  // namespace pipelink
