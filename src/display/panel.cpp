// Placeholder panel: the background strips only.
#include "display/panel.h"

#include "display/layout.h"
#include "game/game.h"
#include "game/sound.h"

namespace pipelink {

void DrawBevelBox(Game&, bool, bool, bool, bool, int, int, int, int, int, int, int) {}

void DrawPanel(Game& g, bool, bool) {
  UseScreenViewport(g);
  g.Gfx.SetFillStyle(1, 58);
  g.Gfx.Bar(0, 0, 640, g.PlayTop);
  g.Gfx.Bar(0, 0, g.PlayLeft, 480);
  g.Gfx.Bar(g.PlayRight, 0, 640, 480);
  g.Gfx.Bar(0, g.PlayBottom, 640, 480);
  UsePlayViewport(g);
}

void DrawTimeBar(Game&) {}
void DrawTimeBarEnd(Game&) {}
void EraseSpentTime(Game&) {}
void ClearTimeBarBox(Game&) {}
void RestoreTimeBar(Game&) {}
void DrawKeyLegend(Game&) {}

void ResetPlayArea(Game& g) {
  ResetLayout(g);
  UsePlayViewport(g);
  g.Gfx.ClearViewPort();
  DrawPanel(g, false, true);
}

void ShowMessage(Game&, std::string_view, int) {}
void ShowTimedMessage(Game& g, std::string_view, int, int Tenths) { Pause(g, 100 * Tenths); }

}  // namespace pipelink
