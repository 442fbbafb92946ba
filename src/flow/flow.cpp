#include "flow/flow.h"

#include <string>

#include "board/generator.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/sound.h"
#include "play/play_loop.h"
#include "screens/notice.h"
#include "screens/title.h"
#include "screens/transitions.h"

namespace pipelink {

void StartGraphics(Game& g) {
  const int result = g.Sys.InitGraph();
  if (result != 0) {
    g.Sys.ConsoleLine("Graphics error: " + g.Sys.GraphErrorMsg(result));
    throw ProgramExit{0};
  }
  g.Gfx.ClearDevice();
}

namespace {

void StartUp(Game& g) {
  g.Sys.Delay(1000);  // still in text mode
  g.TimeLeft = 100.0;
  g.SoundOn = false;
  Randomize(g);
  g.QuitRequested = false;
  StartGraphics(g);
  ResetLayout(g);
  UsePlayViewport(g);
  g.ScrollX = 0;
  g.ScrollY = 0;
  g.BlackoutDone = false;
  SetLevelPalette(g);
  ResetLayout(g);
  g.Gfx.SetBkColor(0);
  g.Gfx.ClearDevice();
  SetRedRamp(g);
  g.HighlightMovable = true;

  g.CurrentPhase = Phase::Title;
  RunTitle(g);
  DissolvePlayArea(g);
  DrawPanel(g, false, false);
  g.CurrentPhase = Phase::Notice;
  ShowNotice(g);
  g.BlackoutDone = false;
  DissolvePlayArea(g);
  Pause(g, 100);
  g.HighlightMovable = true;
}

void PlayOneLevel(Game& g, bool firstLevel) {
  g.CurrentPhase = Phase::Level;
  ++g.LevelsStarted;
  g.Transposed = Random(g, 2) == 1;
  g.BlackoutDone = false;
  ResetLayout(g);
  UsePlayViewport(g);
  g.TimeLeft = 100.0;
  g.Overtime = 0.0;
  g.Solved = false;
  // 40 here; the play loop's first inset update makes it 45 at once.
  g.PipeInsetPercent = static_cast<std::int8_t>(Round(g.TimeLeft * 30 / 100) + 10);
  if (firstLevel) {
    EraseBoardArea(g, g.CurrentBoard);
  } else {
    DissolvePlayArea(g);
  }
  DrawTimeBar(g);
  EraseSpentTime(g);
  SetLevelPalette(g);
  GenerateBoard(g, g.CurrentBoard);
  g.LevelCellSize = g.CellSize;
  SetRedRamp(g);
  PaintBoard(g, g.CurrentBoard, true, false, g.CellSize >= 23);
  DrawCursorLink(g, g.CurrentBoard, g.CursorX, g.CursorY, false);
  PlayLevel(g, g.CurrentBoard);
}

}  // namespace

void RunGame(Game& g) {
  g.CurrentPhase = Phase::Start;
  StartUp(g);
  bool firstLevel = true;
  do {
    PlayOneLevel(g, firstLevel);
    firstLevel = false;
  } while (!g.QuitRequested);
  g.CurrentPhase = Phase::Closing;
  ShowClosing(g);
  g.CurrentPhase = Phase::Ended;
}

}  // namespace pipelink
