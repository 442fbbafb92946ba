#include "game/input.h"

#include "game/game.h"

namespace pipelink {

bool KeyOrPressWaiting(Game& g) {
  if (g.Sys.KeyPressed()) return true;
  while (const auto p = g.Sys.PeekPointer()) {
    if (IsPress(p->kind)) return true;
    g.Sys.ReadPointer();
  }
  return false;
}

void TakeKeyOrGesture(Game& g) {
  if (!g.Sys.ReadPointer()) g.Sys.ReadKey();
}

void DropGestures(Game& g) {
  while (g.Sys.ReadPointer()) {
  }
}

}  // namespace pipelink
