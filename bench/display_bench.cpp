// How long the display takes to draw: a whole unpaced repaint must fit well
// inside one frame. And what the drawing time model makes of it: the title's
// slide-in and swell, repaints over board and cell sizes (the figures that
// chose Graphics::kCallNs and kPixelNs; one iteration each, the results in
// the counters, in modelled milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/renderer.h"
#include "game/game.h"
#include "game/palette.h"
#include "screens/title.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

struct Machine {
  test::TestGame t{1};
  Game& g = t.g;
  Board b;

  // litEvery: every n-th cell (by x + y) lit; 1 lights them all.
  Machine(int width, int height, int cellSize, int litEvery = 3) {
    g.View.PipeInsetPercent = 30;
    b = test::PatternBoard(g.EffectsRandom, width, height, litEvery);
    FitBoardView(g, b, CellSizeChoice::Fit);
    if (cellSize > 0) {
      g.View.CellSize = static_cast<std::int16_t>(cellSize);
      FitBoardView(g, b, CellSizeChoice::Keep);
    }
  }

  // Modelled time of an unpaced repaint as a zoom or a scroll makes it.
  double RepaintMs() {
    const std::int64_t before = g.Gfx.ModelledNs();
    const Graphics::Work work = g.Gfx.DrawingWork();
    EraseBoardArea(g, b);
    PaintPlayBoard(g, b, Reveal::AtOnce);
    calls = g.Gfx.DrawingWork().calls - work.calls;
    empty = g.Gfx.DrawingWork().empty_calls - work.empty_calls;
    pixels = g.Gfx.DrawingWork().pixels - work.pixels;
    return static_cast<double>(g.Gfx.ModelledNs() - before) / 1e6;
  }
  std::int64_t calls = 0, pixels = 0, empty = 0;
};

void BM_PaintBoard(benchmark::State& state) {
  Machine m(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)),
            static_cast<int>(state.range(1)));
  for (auto _ : state) {
    PaintPlayBoard(m.g, m.b, Reveal::AtOnce);
    benchmark::DoNotOptimize(m.g.Gfx.Pixels());
  }
}
BENCHMARK(BM_PaintBoard)->Args({34, 10})->Args({6, 34})->Unit(benchmark::kMicrosecond);

void BM_DrawCell(benchmark::State& state) {
  // One cell per iteration, going along a row of mixed kinds, lit and unlit.
  Machine m(6, 6, static_cast<int>(state.range(0)));
  int x = 0;
  for (auto _ : state) {
    DrawCell(m.g, m.b, 1 + x, 3);
    x = (x + 1) % 6;
    benchmark::DoNotOptimize(m.g.Gfx.Pixels());
  }
}
BENCHMARK(BM_DrawCell)->Arg(8)->Arg(17)->Arg(25)->Arg(34)->Unit(benchmark::kNanosecond);

// A 20x15 level board at its fitted size, a third of it lit.
void BM_ModelledRepaint20x15(benchmark::State& state) {
  double ms = 0;
  int size = 0;
  for (auto _ : state) {
    Machine m(20, 15, 0);
    size = m.g.View.CellSize;
    ms = m.RepaintMs();
    state.counters["calls"] = static_cast<double>(m.calls);
    state.counters["empty_calls"] = static_cast<double>(m.empty);
    state.counters["pixels"] = static_cast<double>(m.pixels);
  }
  state.counters["cell_size"] = size;
  state.counters["modelled_ms"] = ms;
}
BENCHMARK(BM_ModelledRepaint20x15)->Iterations(1);

// The longest repaint over every board shape and every cell size a player
// can reach (8 up to a zoom beyond 34), with a third of the cells lit, and
// with every cell lit (no real board gets there).
void BM_ModelledWorstRepaint(benchmark::State& state) {
  const int litEvery = static_cast<int>(state.range(0));
  double worst = 0;
  int worstW = 0, worstH = 0, worstSize = 0;
  for (auto _ : state) {
    for (int w = 6; w <= 34; w += 4)
      for (int h = 6; h <= 34; h += 4)
        for (int size = 8; size <= 39; ++size) {
          Machine m(w, h, size, litEvery);
          const double ms = m.RepaintMs();
          if (ms > worst) {
            worst = ms, worstW = w, worstH = h, worstSize = size;
            state.counters["calls"] = static_cast<double>(m.calls);
            state.counters["empty_calls"] = static_cast<double>(m.empty);
            state.counters["pixels"] = static_cast<double>(m.pixels);
          }
        }
  }
  state.counters["worst_ms"] = worst;
  state.counters["width"] = worstW;
  state.counters["height"] = worstH;
  state.counters["cell_size"] = worstSize;
}
BENCHMARK(BM_ModelledWorstRepaint)->Arg(3)->Arg(1)->Iterations(1);

// The title on the modelled machine, watched every millisecond and by a 60 Hz
// presenter at every phase: the slide-in's length, how many frames show each
// of its 19 positions (at the worst phase), and the swell's step lengths.
void BM_ModelledTitle(benchmark::State& state) {
  for (auto _ : state) {
    test::TestGame t(1, test::Drawing::Modelled);
    Game& g = t.g;
    t.sys.SetEndWhenScriptUsedUp(false);
    t.sys.SetUntil(8000);
    struct Sample {
      std::int64_t ms;
      int originY, cellSize, topRow;
    };
    std::vector<Sample> samples;
    t.sys.Every(1, [&] {
      // The topmost row with anything drawn on it.
      int top = -1;
      for (int y = 0; y < Graphics::kHeight && top < 0; ++y)
        for (int x = 0; x < Graphics::kWidth; ++x)
          if (g.Gfx.EntryAt(x, y) != 0) {
            top = y;
            break;
          }
      samples.push_back({t.sys.NowMs(), g.View.BoardOriginY, g.View.CellSize, top});
    });
    try {
      RunTitle(g);
    } catch (const RunEnded&) {
    }
    // Slide: from the first paint (origin 20) to the first swell paint (size 4).
    std::int64_t slideStart = -1, slideEnd = -1;
    for (const Sample& s : samples) {
      if (slideStart < 0 && s.originY == 20) slideStart = s.ms;
      if (slideEnd < 0 && s.cellSize == 4) slideEnd = s.ms;
    }
    // Positions by their top row, at each millisecond of the slide.
    std::map<int, std::vector<std::int64_t>> shownAt;
    for (const Sample& s : samples)
      if (s.ms >= slideStart && s.ms < slideEnd && s.topRow >= 0 && s.cellSize == 3)
        shownAt[s.topRow].push_back(s.ms);
    int positions = 0;
    for (const auto& [row, times] : shownAt)
      if (times.size() > 1) ++positions;  // not a passing glimpse of an erase
    // The worst phase of a 60 Hz presenter: fewest frames on any position.
    int worstFrames = 1 << 30;
    for (int phase = 0; phase < 17; ++phase) {
      for (const auto& [row, times] : shownAt) {
        if (times.size() <= 1) continue;
        int frames = 0;
        for (std::int64_t ms : times) {
          const std::int64_t k = (ms - phase) * 60;
          if (ms >= phase && k % 1000 < 60) ++frames;  // a frame falls in this millisecond
        }
        worstFrames = std::min(worstFrames, frames);
      }
    }
    state.counters["slide_ms"] = static_cast<double>(slideEnd - slideStart);
    state.counters["positions"] = positions;
    state.counters["min_frames_per_position"] = worstFrames;
    // The swell: when each size first shows.
    std::vector<std::pair<int, std::int64_t>> steps;
    for (const Sample& s : samples)
      if (s.cellSize > 3 && (steps.empty() || steps.back().first != s.cellSize))
        steps.push_back({s.cellSize, s.ms});
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
      state.counters["swell_" + std::to_string(steps[i].first) + "_ms"] =
          static_cast<double>(steps[i + 1].second - steps[i].second);
  }
}
BENCHMARK(BM_ModelledTitle)->Iterations(1);

// One paint of the title board at each of its sizes, as the slide and the
// swell make them.
void BM_ModelledTitlePaint(benchmark::State& state) {
  for (auto _ : state) {
    test::TestGame t(1);
    Game& g = t.g;
    Board& b = g.TitleBoard;
    b.Width = 15;
    b.Height = 9;
    PlaceTitlePicture(b);
    g.View.PipeInsetPercent = 32;
    g.View.HighlightMovable = false;
    g.View.CellSize = static_cast<std::int16_t>(state.range(0));
    FitBoardView(g, b, CellSizeChoice::Keep);
    const Graphics::Work before = g.Gfx.DrawingWork();
    const std::int64_t ns = g.Gfx.ModelledNs();
    EraseBoardArea(g, b);
    PaintBoard(g, b, Reveal::AtOnce, EndPipes::Omitted);
    state.counters["calls"] = static_cast<double>(g.Gfx.DrawingWork().calls - before.calls);
    state.counters["empty_calls"] = static_cast<double>(g.Gfx.DrawingWork().empty_calls - before.empty_calls);
    state.counters["pixels"] = static_cast<double>(g.Gfx.DrawingWork().pixels - before.pixels);
    state.counters["modelled_ms"] = static_cast<double>(g.Gfx.ModelledNs() - ns) / 1e6;
  }
}
BENCHMARK(BM_ModelledTitlePaint)->DenseRange(3, 6)->Arg(8)->Arg(11)->Arg(16)->Arg(24)->Arg(37)->Iterations(1);

}  // namespace
}  // namespace pipelink

BENCHMARK_MAIN();
