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

void NoteLevelEnd(Game& g, LevelEnd end) {
  Game::TallyState& t = g.Tally;
  if (t.LevelsEnded >= Game::TallyState::kLevelsKept) return;
  t.Levels[static_cast<std::size_t>(t.LevelsEnded++)] = {end,
                                                         end == LevelEnd::Solved ? t.SolveTimeLeft : 0.0};
}

}  // namespace pipelink
