// How long a level takes to make. It runs once per level, between levels, so
// anything well under a frame is plenty; the shapes show where the time goes.
#include <benchmark/benchmark.h>

#include "backends/headless/headless_platform.h"
#include "board/generator.h"
#include "flow/flow.h"
#include "game/game.h"

namespace pipelink {
namespace {

struct Machine {
  HeadlessPlatform sys{1};
  Game g{sys};
  Machine() {
    sys.InitGraph();
    Randomize(g);
  }
};

// A level's board as the level loop makes it: every shape, about half the
// levels transposed, the view fitted.
void BM_GenerateBoard(benchmark::State& state) {
  Machine m;
  std::int64_t attempts = 0;
  for (auto _ : state) {
    m.g.CurrentBoard.Transposed = m.g.BoardRandom.Random(2) == 1;
    GenerationCounts counts;
    GenerateLevel(m.g, m.g.CurrentBoard, &counts);
    attempts += counts.Attempts;
    benchmark::DoNotOptimize(m.g.CurrentBoard.Cells[1][1].Kind);
  }
  state.counters["attempts"] =
      benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenerateBoard)->Unit(benchmark::kMicrosecond);

// The same steps on a size forced instead of drawn.
void BM_GenerateShape(benchmark::State& state) {
  Machine m;
  Board& b = m.g.CurrentBoard;
  std::int64_t attempts = 0;
  for (auto _ : state) {
    int used = 0;
    do {
      b.Width = static_cast<std::int16_t>(state.range(0));
      b.Height = static_cast<std::int16_t>(state.range(1));
    } while (!LayOutLevel(m.g.BoardRandom, b, &used));
    FinishBoard(m.g.BoardRandom, b);
    attempts += used;
    benchmark::DoNotOptimize(b.Cells[1][1].Kind);
  }
  state.counters["attempts"] =
      benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenerateShape)
    ->Args({6, 6})
    ->Args({20, 15})
    ->Args({34, 6})
    ->Args({6, 34})
    ->Args({34, 34})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pipelink

BENCHMARK_MAIN();
