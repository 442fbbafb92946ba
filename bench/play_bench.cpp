// What a pass of the play loop costs, and the heaviest thing a pass can do
// for a key: turn the largest link of the largest board.
#include <benchmark/benchmark.h>

#include <vector>

#include "backends/headless/headless_platform.h"
#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/renderer.h"
#include "game/game.h"
#include "game/palette.h"
#include "play/play_loop.h"
#include "rules/trace.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

// A 34x34 board whose pipe snakes through every row from the entry at the
// top left to the exit at the bottom left, so a trace walks the whole board.
// One link holds 47 scattered cells, the most a generated board can give.
struct Machine {
  test::TestGame t{1};
  HeadlessPlatform& sys = t.sys;
  Game& g = t.g;
  Board& b = g.CurrentBoard;
  int reference = 0;

  Machine() {
    sys.SetEndWhenScriptUsedUp(false);
    g.View.PipeInsetPercent = 45;
    constexpr int n = 34;
    b.Width = b.Height = n;
    b.Area = n * n;
    for (int x = 0; x <= n + 1; ++x)
      for (int y = 0; y <= n + 1; ++y) b.At(x, y) = Cell{};
    for (int y = 1; y <= n; ++y)
      for (int x = 1; x <= n; ++x) {
        const bool eastward = y % 2 == 1;
        const bool first = eastward ? x == 1 : x == n, last = eastward ? x == n : x == 1;
        std::uint8_t in = eastward ? West : East, out = eastward ? East : West;
        if (first) in = North;
        if (last) out = South;
        Cell& c = b.At(x, y);
        c.Kind = c.SolutionKind = KindJoining(in | out);
        c.Shown = true;
        c.OnPath = true;
        c.LinkId = static_cast<std::int16_t>(1 + x * n + y);
      }
    b.EntryX = b.EntryY = 1;
    b.ExitX = 1;
    b.ExitY = n;
    b.CentreX = b.CentreY = n / 2;
    b.TimeRate = 0.0044;
    g.Cursor.CursorX = g.Cursor.CursorY = 17;
    g.Cursor.PrevCursorX = g.Cursor.PrevCursorY = 1;
    b.At(17, 17).LinkId = 1;
    for (int i = 1; i < 47;) {
      Cell& c = b.At(1 + g.EffectsRandom.Random(n), 1 + g.EffectsRandom.Random(n));
      if (c.LinkId == 1) continue;
      c.LinkId = 1;
      ++i;
    }
    FitBoardView(g, b, CellSizeChoice::Fit);
    g.View.LevelCellSize = g.View.CellSize;
    PaintPlayBoard(g, b, Reveal::AtOnce);
    TracePipes(g, b);
    g.Clock.Solved = false;
    DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  }
};

void BM_PassWithoutAKey(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    m.g.Clock.TimeLeft = 50;  // the tick lowers it without moving the pipes' walls
    benchmark::DoNotOptimize(PlayPass(m.g, m.b, m.reference));
  }
}
BENCHMARK(BM_PassWithoutAKey);

void BM_TurnLargestLink34x34(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    TurnCursorLink(m.g, m.b, TurnClockwise, 25);
    m.g.Clock.Solved = false;
  }
}
BENCHMARK(BM_TurnLargestLink34x34)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pipelink

BENCHMARK_MAIN();
