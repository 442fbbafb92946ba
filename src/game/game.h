// Everything the game keeps, under the game's own names, in one object. Every
// game operation is a free function taking Game& (and the Board it works on).
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace pipelink {

enum class Phase { Start, Title, Notice, Level, Closing, Ended };
const char* PhaseName(Phase p);

enum class LevelEnd : std::uint8_t { Solved, GivenUp, Lost, Quit };

// TimeLeft is a percentage of the full clock.
inline constexpr double kFullTimeLeft = 100.0;

struct Game {
  explicit Game(Platform& platform) : Sys(platform), Gfx(platform.Gfx()) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Platform& Sys;
  Graphics& Gfx;
  // Two random streams, so that a seed gives the same boards however long the
  // player watched the title or the letter and however often the board was
  // repainted: one for the boards and whether each level is transposed, one
  // for everything else (flicker, paint and dissolve orders, the closing walk).
  Rng BoardRandom;
  Rng EffectsRandom;

  // Where the run is, for dumps and diagnostics; the rules never read it.
  struct FlowState {
    Phase CurrentPhase = Phase::Start;
    int LevelsStarted = 0;
    bool QuitRequested = false;
    // The play loop reads keys: not while a board appears, nor in the solved
    // sequence, when what is typed waits to be thrown away.
    bool InPlay = false;
  } Flow;

  struct SoundState {
    bool SoundOn = false;
  } Sound;

  // The level's clock, overtime and outcome.
  struct ClockState {
    double TimeLeft = 0.0;
    double Overtime = 0.0;
    bool BlackoutDone = false;
    bool Solved = false;
    bool LevelLost = false;
    std::int16_t PrevPlayLeft = 0;
    std::int16_t PrevPlayTop = 0;
    // The picture's generation as the last tick left it: while nothing else
    // draws, a tick that moves nothing draws nothing.
    std::uint64_t PictureAtTick = 0;
  } Clock;

  struct CursorState {
    std::int16_t CursorX = 0, CursorY = 0;
    std::int16_t PrevCursorX = 0, PrevCursorY = 0;
  } Cursor;

  // The screen's rectangles: the play area (moved in by the closing walls)
  // and the time bar's box.
  struct ScreenLayout {
    std::int16_t PlayTop = 0, PlayBottom = 0, PlayLeft = 0, PlayRight = 0;
    std::int16_t TimeBarTop = 0, TimeBarBottom = 0, TimeBarLeft = 0, TimeBarRight = 0;
  } Layout;

  // How the board is shown: cell size, placement, scroll, pipe channel and
  // colour mode.
  struct BoardView {
    std::int16_t CellSize = 0;
    std::int16_t BoardOriginX = 0, BoardOriginY = 0;
    std::int16_t ScrollX = 0, ScrollY = 0;
    std::int16_t HalfShiftX = 0, HalfShiftY = 0;
    std::int16_t ChannelNear = 0, ChannelFar = 0;
    std::int8_t PipeInsetPercent = 0;
    std::int16_t LevelCellSize = 0;
    bool HighlightMovable = false;
  } View;

  // The drag of the board under way: how far it moved, in screen pixels,
  // beyond the scroll steps it was already given.
  // The cell a finger held on the board would pick if lifted now, 0 and 0
  // for none: for the page to show; the rules never read it.
  struct AimState {
    std::int16_t X = 0, Y = 0;
  } Aim;

  struct DragState {
    int UnscrolledX = 0, UnscrolledY = 0;
  } Drag;

  // What the player's records keep of the game; play never reads it.
  struct TallyState {
    std::uint64_t Seed = 0;  // the first Randomize's, which the boards follow
    int HintsUsed = 0;
    // TimeLeft when Solved was set, before the solved animation fills it.
    double SolveTimeLeft = 0.0;
    struct Level {
      LevelEnd End = LevelEnd::GivenUp;
      double TimeLeft = 0.0;  // at the solve
    };
    // A fixed array, so that ending a level allocates nothing; a game longer
    // than this keeps only its first levels' ends.
    static constexpr int kLevelsKept = 1000;
    std::array<Level, kLevelsKept> Levels{};
    int LevelsEnded = 0;
  } Tally;

  Board CurrentBoard;
  Board TitleBoard;
};

// How a level ended, for the records: Quit is Esc during it.
void NoteLevelEnd(Game& g, LevelEnd end);

// The random service as the game calls it.
inline int Random(Game& g, int n) { return g.EffectsRandom.Random(n); }
inline std::uint64_t Randomize(Game& g) {
  const std::uint64_t seed = g.Sys.RandomizeSeed();
  g.BoardRandom.Seed(seed);
  g.EffectsRandom.Seed(seed ^ 0x6a09e667f3bcc909ULL);
  return seed;
}

}  // namespace pipelink
