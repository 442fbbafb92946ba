#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace pipelink {
namespace {

void BM_PresentFrame(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  for (int i = 0; i < 16; ++i) {
    g->SetFillStyle(1, i);
    g->Bar(i * 40, 0, i * 40 + 39, 479);
  }
  std::vector<std::uint32_t> frame(Graphics::kWidth * Graphics::kHeight);
  for (auto _ : state) {
    g->ToRgb(frame.data());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

void BM_FullScreenBar(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  int c = 0;
  for (auto _ : state) {
    g->SetFillStyle(1, ++c);
    g->Bar(0, 0, 639, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenBar)->Unit(benchmark::kMicrosecond);

void BM_ThousandRandomLines(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> xs(0, 639), ys(0, 479);
  std::vector<std::array<int, 4>> lines(1000);
  for (auto& l : lines) l = {xs(rng), ys(rng), xs(rng), ys(rng)};
  for (auto _ : state) {
    for (const auto& l : lines) g->Line(l[0], l[1], l[2], l[3]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ThousandRandomLines)->Unit(benchmark::kMicrosecond);

void BM_TextLine(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  std::string line;
  for (int i = 0; i < 80; ++i) line += static_cast<char>('!' + i);
  for (auto _ : state) {
    g->OutTextXY(0, 240, line);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

void BM_FarDiagonal(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  for (auto _ : state) {
    g->Line(-30000, -30000, 30000, 30000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FarDiagonal)->Unit(benchmark::kMicrosecond);

void BM_VisibleDiagonal(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  for (auto _ : state) {
    g->Line(0, 0, 479, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VisibleDiagonal)->Unit(benchmark::kMicrosecond);

void BM_FaceAndSmile(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  for (auto _ : state) {
    g->Ellipse(310, 300, 0, 360, 60, 60);
    g->Ellipse(310, 320, 200, 340, 33, 30);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FaceAndSmile)->Unit(benchmark::kMicrosecond);

// A radius of 2e9: centred on the screen's corner (nothing of it shows), and
// centred far below so that its top crosses the screen as a row.
void BM_HugeCircle(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  const bool crossing = state.range(0) != 0;
  for (auto _ : state) {
    g->SetColor(1 + g->GetColor() % 15);
    g->Circle(crossing ? 320 : 0, crossing ? 2000000100 : 0, 2000000000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HugeCircle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HugeEllipseArc(benchmark::State& state) {
  auto g = std::make_unique<Graphics>();
  for (auto _ : state) {
    g->Ellipse(320, 240, 10, 350, 2000000000, 1999999000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HugeEllipseArc)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pipelink

BENCHMARK_MAIN();
