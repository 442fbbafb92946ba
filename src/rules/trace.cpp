// Placeholder tracer: nothing lights, nothing solves.
#include "rules/trace.h"

#include "game/game.h"

namespace pipelink {

void TracePipes(Game&, Board&) {}

}  // namespace pipelink
