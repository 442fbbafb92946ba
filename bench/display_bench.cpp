// How long the display takes to draw: a whole unpaced repaint must fit well
// inside one frame.
#include <benchmark/benchmark.h>

#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/renderer.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/headless/headless_platform.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

struct Machine {
  test::TestGame t{1};
  Game& g = t.g;
  Board b;

  Machine(int side, int cellSize) {
    g.View.PipeInsetPercent = 30;
    b.Width = b.Height = static_cast<std::int16_t>(side);
    b.Area = static_cast<std::int16_t>(side * side);
    for (int x = 0; x <= side + 1; ++x)
      for (int y = 0; y <= side + 1; ++y) b.At(x, y) = Cell{};
    for (int x = 1; x <= side; ++x)
      for (int y = 1; y <= side; ++y) {
        Cell& c = b.At(x, y);
        c.Kind = c.SolutionKind = RandomKind(g.Generator);
        c.Shown = true;
        c.LinkId = static_cast<std::int16_t>(1 + (x * 7 + y) % 40);
        c.Lit = (x + y) % 3 == 0;
      }
    b.EntryX = b.ExitX = static_cast<std::int16_t>(side / 2);
    b.EntryY = 1;
    b.ExitY = static_cast<std::int16_t>(side);
    FitBoardView(g, b, CellSizeChoice::Fit);
    g.View.CellSize = static_cast<std::int16_t>(cellSize);
    FitBoardView(g, b, CellSizeChoice::Keep);
  }
};

void BM_PaintBoard(benchmark::State& state) {
  Machine m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    PaintPlayBoard(m.g, m.b, Reveal::AtOnce);
    benchmark::DoNotOptimize(m.g.Gfx.Pixels());
  }
}
BENCHMARK(BM_PaintBoard)->Args({34, 10})->Args({6, 34})->Unit(benchmark::kMicrosecond);

void BM_DrawCell(benchmark::State& state) {
  // One cell per iteration, going along a row of mixed kinds, lit and unlit.
  Machine m(6, static_cast<int>(state.range(0)));
  int x = 0;
  for (auto _ : state) {
    DrawCell(m.g, m.b, 1 + x, 3);
    x = (x + 1) % 6;
    benchmark::DoNotOptimize(m.g.Gfx.Pixels());
  }
}
BENCHMARK(BM_DrawCell)->Arg(8)->Arg(17)->Arg(25)->Arg(34)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace pipelink

BENCHMARK_MAIN();
