#include "game/game.h"

namespace pipelink {

const char* PhaseName(Phase p) {
  switch (p) {
    case Phase::Start:
      return "start";
    case Phase::Title:
      return "title";
    case Phase::Notice:
      return "notice";
    case Phase::Level:
      return "level";
    case Phase::Closing:
      return "closing";
    case Phase::Ended:
      return "ended";
  }
  return "start";
}

}  // namespace pipelink
