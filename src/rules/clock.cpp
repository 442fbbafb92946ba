// Placeholder clock and hints.
#include "rules/clock.h"

#include "game/game.h"

namespace pipelink {

void ClockTick(Game& g, Board& b) {
  g.TimeLeft -= b.TimeRate;
  if (g.TimeLeft < 0) g.TimeLeft = 0;
}
void UpdatePipeInset(Game&, Board&) {}
void GiveHint(Game&, Board&, HintKind) {}

}  // namespace pipelink
