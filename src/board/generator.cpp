// Sizing, entry and exit, and links; the whole sequence of making a level.
#include "board/generator.h"

#include "display/layout.h"
#include "game/game.h"

namespace pipelink {

namespace {
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

constexpr int kSingleLinkPercent = 16;
constexpr double kShrink = 0.6;
constexpr double kExtraLinkShare = 0.04;
}  // namespace

void GenerateBoard(Game& g, Board& b, GenerationCounts* counts) {
  g.ScrollX = g.ScrollY = g.HalfShiftX = g.HalfShiftY = 0;
  int attempts = 0;
  int restarts = 0;
  for (;;) {
    ChooseSize(g, b);
    if (LayOutLevel(g, b, &attempts)) break;
    ++restarts;
  }
  FinishBoard(g, b);
  if (counts) *counts = {restarts, attempts};
}

void ChooseSize(Game& g, Board& b) {
  b.Width = I16(Random(g, 25) + 10);
  b.Height = I16(Random(g, 25) + 10);
  if (Random(g, 4) != 2) b.Width = I16(Round(b.Width * kShrink));
  if (Random(g, 4) != 2) b.Height = I16(Round(b.Height * kShrink));
}

bool LayOutLevel(Game& g, Board& b, int* attempts) {
  b.Area = I16(b.Width * b.Height);
  g.PrevCursorX = g.PrevCursorY = 1;
  ChooseEntryAndExit(g, b);
  SeedLinks(g, b);
  GrowLinks(g, b);
  return GeneratePath(g, b, attempts);
}

void ChooseEntryAndExit(Game& g, Board& b) {
  b.EntryX = I16(Random(g, b.Width) + 1);
  b.EntryY = 1;
  b.ExitX = I16(b.Width - Random(g, b.Width));
  b.ExitY = b.Height;
}

// About one cell in six becomes a link of its own, numbered by its place in
// the visiting order; the rest wait for GrowLinks.
void SeedLinks(Game& g, Board& b) {
  int number = 0;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      Cell& c = b.At(x, y);
      ++number;
      c.Lit = false;
      c.OnPath = false;
      c.LinkId = I16(Random(g, 100) < kSingleLinkPercent ? number : -1);
    }
}

// Every cell still unlinked starts a link and pulls in 1..m more cells from
// anywhere on the board.
void GrowLinks(Game& g, Board& b) {
  int unlinked = 0;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y)
      if (b.At(x, y).LinkId == -1) ++unlinked;

  const int m = Random(g, Round(b.Area * kExtraLinkShare));
  int link = b.Area;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      if (b.At(x, y).LinkId != -1) continue;
      ++link;
      b.At(x, y).LinkId = I16(link);
      --unlinked;
      int extra = Random(g, m) + 1;
      if (extra > unlinked) extra = unlinked;
      for (int i = 0; i < extra; ++i) {
        Cell* c;
        do {
          const int cx = Random(g, b.Width) + 1;
          const int cy = Random(g, b.Height) + 1;
          c = &b.At(cx, cy);
        } while (c->LinkId != -1);
        c->LinkId = I16(link);
        --unlinked;
      }
    }
}

}  // namespace pipelink
