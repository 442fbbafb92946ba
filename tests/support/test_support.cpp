#include "support/test_support.h"

#include <stdexcept>

#include "display/layout.h"
#include "game/palette.h"

namespace pipelink::test {

TestGame::TestGame(std::uint64_t seed, Drawing drawing) : sys(seed), g(sys) {
  sys.SetInstantDrawing(drawing == Drawing::Instant);
  sys.InitGraph();
  g.EffectsRandom.Seed(seed);
  ResetLayout(g);
  UsePlayViewport(g);
  SetLevelPalette(g);
  SetRedRamp(g);
  g.View.HighlightMovable = true;
  g.Clock.TimeLeft = 100.0;
}

std::unique_ptr<TestGame> MakeGame(std::uint64_t seed, Drawing drawing) {
  return std::make_unique<TestGame>(seed, drawing);
}

PieceKind KindFromSymbol(char c) {
  const PieceKind k = KindOfSymbol(c);
  if (k == Wall && c != '#') throw std::invalid_argument(std::string("unknown piece symbol ") + c);
  return k;
}

char SymbolOfKind(PieceKind k) {
  switch (k) {
    case Horizontal:
      return '-';
    case Vertical:
      return '|';
    case CornerSW:
      return '7';
    case CornerNW:
      return 'J';
    case CornerNE:
      return 'L';
    case CornerSE:
      return 'r';
    case Wall:
      return '#';
  }
  return '?';
}

Board PatternBoard(Rng& rng, int width, int height, int litEvery) {
  Board b;
  b.Width = static_cast<std::int16_t>(width);
  b.Height = static_cast<std::int16_t>(height);
  b.Area = static_cast<std::int16_t>(width * height);
  for (int x = 1; x <= width; ++x)
    for (int y = 1; y <= height; ++y) {
      Cell& c = b.At(x, y);
      c.Kind = c.SolutionKind = RandomKind(rng);
      c.Shown = true;
      c.LinkId = static_cast<std::int16_t>(1 + (x * 7 + y) % 40);
      c.Lit = (x + y) % litEvery == 0;
    }
  b.EntryX = b.ExitX = static_cast<std::int16_t>(width / 2);
  b.EntryY = 1;
  b.ExitY = static_cast<std::int16_t>(height);
  return b;
}

Board BoardFromRows(std::initializer_list<std::string_view> rows) {
  Board b;
  b.Height = static_cast<std::int16_t>(rows.size());
  b.Width = static_cast<std::int16_t>(rows.begin()->size());
  b.Area = static_cast<std::int16_t>(b.Width * b.Height);
  for (int x = 0; x <= b.Width + 1; ++x)
    for (int y = 0; y <= b.Height + 1; ++y) b.At(x, y) = Cell{};
  int y = 1;
  for (std::string_view row : rows) {
    if (static_cast<int>(row.size()) != b.Width) throw std::invalid_argument("ragged board rows");
    for (int x = 1; x <= b.Width; ++x) {
      Cell& c = b.At(x, y);
      c.Kind = c.SolutionKind = KindFromSymbol(row[x - 1]);
      c.Shown = true;
    }
    ++y;
  }
  std::int16_t link = 1;
  for (int x = 1; x <= b.Width; ++x)
    for (int yy = 1; yy <= b.Height; ++yy) b.At(x, yy).LinkId = link++;
  b.EntryX = 1;
  b.EntryY = 1;
  b.ExitX = b.Width;
  b.ExitY = b.Height;
  b.CentreX = static_cast<std::int16_t>(b.Width / 2 + b.Width % 2);
  b.CentreY = static_cast<std::int16_t>(b.Height / 2 + b.Height % 2);
  b.TimeRate = 0.0044;
  return b;
}

std::vector<std::string> RowsOf(const Board& b) {
  std::vector<std::string> out;
  for (int y = 1; y <= b.Height; ++y) {
    std::string row;
    for (int x = 1; x <= b.Width; ++x) row += SymbolOfKind(b.At(x, y).Kind);
    out.push_back(row);
  }
  return out;
}

int CountEntry(const Graphics& gfx, int e, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += gfx.EntryAt(x, y) == e;
  return n;
}

}  // namespace pipelink::test
