#include "flow/flow.h"

#include <memory>
#include <string>

#include "board/generator.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "flow/recorded_game.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/pauses.h"
#include "platform/command_line.h"
#include "play/play_loop.h"
#include "screens/closing.h"
#include "screens/notice.h"
#include "screens/title.h"
#include "screens/transitions.h"

namespace pipelink {

void StartGraphics(Game& g) {
  const int result = g.Sys.InitGraph();
  if (result != 0) {
    g.Sys.ConsoleLine("Graphics error: " + g.Sys.GraphErrorMsg(result));
    throw ProgramExit{kExitFailed};
  }
  g.Gfx.ClearDevice();
}

void GenerateLevel(Game& g, Board& b, GenerationCounts* counts) {
  g.View.ScrollX = g.View.ScrollY = g.View.HalfShiftX = g.View.HalfShiftY = 0;
  g.Cursor.PrevCursorX = g.Cursor.PrevCursorY = 1;
  GenerateBoard(g.BoardRandom, b, counts);
  FitBoardView(g, b, CellSizeChoice::Fit);
  g.Cursor.CursorX = b.EntryX;
  g.Cursor.CursorY = b.EntryY;
}

namespace {

constexpr int kStartUpWaitMs = 1000;
constexpr int kAfterNoticeMs = 100;
// The reveal draws the pipes with an inset of 40 at full time; the play
// loop's first inset update makes it 45 at once.
constexpr int kRevealInsetSpan = 30, kRevealInsetBase = 10;

// The first level follows the notice's dissolve and only erases the board's
// area; every later one dissolves the level before it.
enum class WhichLevel { First, Later };

// The screen as the title finds it: the level's palette, the layout and the
// view at rest, a black screen with the red ramp.
void ReadyTheScreen(Game& g) {
  ResetLayout(g);
  UsePlayViewport(g);
  g.View.ScrollX = 0;
  g.View.ScrollY = 0;
  g.Clock.BlackoutDone = false;
  SetLevelPalette(g);
  ResetLayout(g);
  g.Gfx.SetBkColor(colour::kBlack);
  g.Gfx.ClearDevice();
  SetRedRamp(g);
  g.View.HighlightMovable = true;
}

// The machine and the screen made ready, before the title.
void StartUp(Game& g) {
  g.Sys.Delay(kStartUpWaitMs);  // still in text mode
  g.Clock.TimeLeft = kFullTimeLeft;
  g.Sound.SoundOn = false;
  g.Tally = {};
  g.Tally.Seed = Randomize(g);
  g.Flow.QuitRequested = false;
  StartGraphics(g);
  ReadyTheScreen(g);
}

void ShowTitleAndNotice(Game& g) {
  g.Flow.CurrentPhase = Phase::Title;
  RunTitle(g);
  DissolvePlayArea(g);
  DrawPanel(g, PanelDraw::Whole);
  g.Flow.CurrentPhase = Phase::Notice;
  ShowNotice(g);
  g.Clock.BlackoutDone = false;
  DissolvePlayArea(g);
  Pause(g, kAfterNoticeMs);
  g.View.HighlightMovable = true;
}

// Straight on to the first level: the panel, which the title and its dissolve
// come before in the whole sequence, and the pause that follows the notice.
void SkipTitleAndNotice(Game& g) {
  DrawPanel(g, PanelDraw::Whole);
  Pause(g, kAfterNoticeMs);
}

void PlayOneLevel(Game& g, WhichLevel which) {
  g.Flow.CurrentPhase = Phase::Level;
  ++g.Flow.LevelsStarted;
  g.CurrentBoard.Transposed = g.BoardRandom.Random(2) == 1;
  g.Clock.BlackoutDone = false;
  ResetLayout(g);
  UsePlayViewport(g);
  g.Clock.TimeLeft = kFullTimeLeft;
  g.Clock.Overtime = 0.0;
  g.Clock.Solved = false;
  g.View.PipeInsetPercent =
      static_cast<std::int8_t>(Round(g.Clock.TimeLeft * kRevealInsetSpan / kFullTimeLeft) + kRevealInsetBase);
  if (which == WhichLevel::First) {
    EraseBoardArea(g, g.CurrentBoard);
  } else {
    DissolvePlayArea(g);
  }
  DrawTimeBar(g);
  EraseSpentTime(g);
  SetLevelPalette(g);
  GenerateLevel(g, g.CurrentBoard);
  g.View.LevelCellSize = g.View.CellSize;
  SetRedRamp(g);
  PaintPlayBoard(g, g.CurrentBoard, Reveal::Paced);
  DrawCursorLink(g, g.CurrentBoard, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  PlayLevel(g, g.CurrentBoard);
}

}  // namespace

void RunGame(Game& g, Intro intro, const std::function<void()>& levels_over) {
  g.Flow.CurrentPhase = Phase::Start;
  StartUp(g);
  if (intro == Intro::Shown) {
    g.Sys.IntroShowing(true);
    try {
      ShowTitleAndNotice(g);
      g.Sys.IntroShowing(false);
    } catch (const IntroSkipped&) {
      // Wherever the title or the letter was, the screen is made as it is
      // before them, then the game goes on as if they had been left out.
      g.Sys.IntroShowing(false);
      g.Sys.NoSound();
      ReadyTheScreen(g);
      SkipTitleAndNotice(g);
    }
  } else {
    SkipTitleAndNotice(g);
  }
  WhichLevel which = WhichLevel::First;
  do {
    PlayOneLevel(g, which);
    which = WhichLevel::Later;
  } while (!g.Flow.QuitRequested);
  if (levels_over) levels_over();
  g.Flow.CurrentPhase = Phase::Closing;
  ShowClosing(g);
  g.Flow.CurrentPhase = Phase::Ended;
}

int PlayGame(Platform& sys, Intro intro, GameRecorder* recorder, const GameFinished& finished) {
  auto game = std::make_unique<Game>(sys);  // too large for the stack
  if (recorder) recorder->Watch(*game);
  bool told = false;
  auto tell = [&](bool closing) {
    if (told || !finished || game->Flow.LevelsStarted == 0) return;
    told = true;
    finished(*game, closing);
  };
  try {
    RunGame(*game, intro, [&] { tell(true); });
  } catch (const ProgramExit& e) {
    if (recorder) recorder->Interrupted();
    if (game->Flow.CurrentPhase == Phase::Level) tell(false);
    return e.code;
  } catch (const PlaybackDiverged& d) {
    sys.ConsoleLine(std::string("Pipelink: the recording went another way than the game: ") + d.what());
    return kExitFailed;
  }
  if (recorder) recorder->GameOver();
  return kExitOk;
}

}  // namespace pipelink
