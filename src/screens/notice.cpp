// Placeholder notice and closing screens.
#include "screens/notice.h"

#include "game/game.h"
#include "game/sound.h"

namespace pipelink {

void ShowNotice(Game& g) {
  do {
    g.Sys.ReadKey();
  } while (g.Sys.KeyPressed());
  while (!g.Sys.KeyPressed()) PassWait(g);
  Pause(g, 300);
}

void ClosingLine(Game& g, int Colour, int Row, int Offset, std::string_view Text) {
  g.Gfx.SetColor(Colour);
  g.Gfx.OutTextXY((640 - 8 * static_cast<int>(Text.size())) / 2 + Offset, 15 * Row, Text);
}

void ShowClosing(Game& g) {
  while (!g.Sys.KeyPressed()) PassWait(g);
  g.Sys.CloseGraph();
}

}  // namespace pipelink
