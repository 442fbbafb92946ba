// Sizing, entry and exit, and links; the whole sequence of making a level.
#include "board/generator.h"

#include "platform/numeric.h"
#include "platform/rng.h"

namespace pipelink {

namespace {
constexpr int kSingleLinkPercent = 16;
constexpr double kShrink = 0.6;
constexpr double kExtraLinkShare = 0.04;
}  // namespace

void GenerateBoard(Rng& rng, Board& b, GenerationCounts* counts) {
  int attempts = 0;
  int restarts = 0;
  for (;;) {
    ChooseSize(rng, b);
    if (LayOutLevel(rng, b, &attempts)) break;
    ++restarts;
  }
  FinishBoard(rng, b);
  if (counts) *counts = {restarts, attempts};
}

void ChooseSize(Rng& rng, Board& b) {
  b.Width = I16(rng.Random(25) + 10);
  b.Height = I16(rng.Random(25) + 10);
  if (rng.Random(4) != 2) b.Width = I16(Round(b.Width * kShrink));
  if (rng.Random(4) != 2) b.Height = I16(Round(b.Height * kShrink));
}

bool LayOutLevel(Rng& rng, Board& b, int* attempts) {
  b.Area = I16(b.Width * b.Height);
  ChooseEntryAndExit(rng, b);
  SeedLinks(rng, b);
  GrowLinks(rng, b);
  return GeneratePath(rng, b, attempts);
}

void ChooseEntryAndExit(Rng& rng, Board& b) {
  b.EntryX = I16(rng.Random(b.Width) + 1);
  b.EntryY = 1;
  b.ExitX = I16(b.Width - rng.Random(b.Width));
  b.ExitY = b.Height;
}

// About one cell in six becomes a link of its own, numbered by its place in
// the visiting order; the rest wait for GrowLinks.
void SeedLinks(Rng& rng, Board& b) {
  int number = 0;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      Cell& c = b.At(x, y);
      ++number;
      c.Lit = false;
      c.OnPath = false;
      c.LinkId = I16(rng.Random(100) < kSingleLinkPercent ? number : -1);
    }
}

// Every cell still unlinked starts a link and pulls in 1..m more cells from
// anywhere on the board.
void GrowLinks(Rng& rng, Board& b) {
  int unlinked = 0;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y)
      if (b.At(x, y).LinkId == -1) ++unlinked;

  const int m = rng.Random(Round(b.Area * kExtraLinkShare));
  int link = b.Area;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      if (b.At(x, y).LinkId != -1) continue;
      ++link;
      b.At(x, y).LinkId = I16(link);
      --unlinked;
      int extra = rng.Random(m) + 1;
      if (extra > unlinked) extra = unlinked;
      for (int i = 0; i < extra; ++i) {
        Cell* c;
        do {
          const int cx = rng.Random(b.Width) + 1;
          const int cy = rng.Random(b.Height) + 1;
          c = &b.At(cx, cy);
        } while (c->LinkId != -1);
        c->LinkId = I16(link);
        --unlinked;
      }
    }
}

}  // namespace pipelink
