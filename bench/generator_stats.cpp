// Statistics of the level generator over many seeds: sizes, links, path
// attempts by shape, restarts, boards that start solved, and the slowest
// board. Prints plain tables.
//   generator_stats [boards]   (default 100000; the timing run uses 10000)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "board/generator.h"
#include "board/pipe_walk.h"
#include "game/game.h"

namespace pipelink {
namespace {

constexpr int kShapeBands = 3;  // sides 6..10, 11..20, 21..34
int Band(int side) { return side <= 10 ? 0 : side <= 20 ? 1 : 2; }
const char* const kBandNames[kShapeBands] = {"6-10", "11-20", "21-34"};

// Link sizes grouped: 1, 2, 3-5, 6-10, 11-20, 21-46.
constexpr int kLinkBands = 6;
int LinkBand(int n) { return n == 1 ? 0 : n == 2 ? 1 : n <= 5 ? 2 : n <= 10 ? 3 : n <= 20 ? 4 : 5; }
const char* const kLinkBandNames[kLinkBands] = {"1", "2", "3-5", "6-10", "11-20", "21-46"};

struct Tally {
  std::int64_t boards = 0;
  std::array<std::int64_t, 35> widths{}, heights{};
  std::array<std::array<std::int64_t, kShapeBands>, kShapeBands> shapeBoards{}, shapeAttempts{};
  std::array<std::int64_t, kPathAttempts + 1> attempts{};
  std::array<std::int64_t, kLinkBands> links{}, linkCells{};
  std::int64_t passOneLinks = 0, passTwoLinks = 0, cells = 0;
  std::int64_t restarts = 0, solved = 0, sameColumn = 0;

  void Add(const Tally& o) {
    boards += o.boards;
    for (int i = 0; i < 35; ++i) widths[i] += o.widths[i], heights[i] += o.heights[i];
    for (int i = 0; i < kShapeBands; ++i)
      for (int j = 0; j < kShapeBands; ++j)
        shapeBoards[i][j] += o.shapeBoards[i][j], shapeAttempts[i][j] += o.shapeAttempts[i][j];
    for (int i = 0; i <= kPathAttempts; ++i) attempts[i] += o.attempts[i];
    for (int i = 0; i < kLinkBands; ++i) links[i] += o.links[i], linkCells[i] += o.linkCells[i];
    passOneLinks += o.passOneLinks, passTwoLinks += o.passTwoLinks, cells += o.cells;
    restarts += o.restarts, solved += o.solved, sameColumn += o.sameColumn;
  }
};

void Survey(std::uint64_t first, std::uint64_t step, std::int64_t boards, Tally& t) {
  HeadlessPlatform sys(1);
  Game g(sys);
  Board& b = g.CurrentBoard;
  std::vector<int> sizes(2 * 34 * 34 + 2);
  for (std::uint64_t seed = first; seed <= static_cast<std::uint64_t>(boards); seed += step) {
    g.EffectsRandom.Seed(seed);
    g.CurrentBoard.Transposed = seed % 2 == 0;
    GenerationCounts counts;
    GenerateBoard(g.EffectsRandom, b, &counts);
    // Upright size and entry/exit columns, whichever way the board lies now.
    const int w = g.CurrentBoard.Transposed ? b.Height : b.Width,
              h = g.CurrentBoard.Transposed ? b.Width : b.Height;
    ++t.boards;
    ++t.widths[w];
    ++t.heights[h];
    ++t.shapeBoards[Band(w)][Band(h)];
    t.shapeAttempts[Band(w)][Band(h)] += counts.Attempts;
    ++t.attempts[counts.Attempts];
    t.restarts += counts.Restarts;
    t.sameColumn += g.CurrentBoard.Transposed ? b.EntryY == b.ExitY : b.EntryX == b.ExitX;
    t.solved += test::PipeRunsThrough(b, g.CurrentBoard.Transposed, false);

    std::fill(sizes.begin(), sizes.end(), 0);
    for (int x = 1; x <= b.Width; ++x)
      for (int y = 1; y <= b.Height; ++y) ++sizes[b.At(x, y).LinkId];
    for (int id = 1; id <= 2 * b.Area; ++id) {
      if (!sizes[id]) continue;
      (id <= b.Area ? t.passOneLinks : t.passTwoLinks) += 1;
      ++t.links[LinkBand(sizes[id])];
      t.linkCells[LinkBand(sizes[id])] += sizes[id];
    }
    t.cells += b.Area;
  }
}

double Pct(std::int64_t n, std::int64_t of) { return of ? 100.0 * n / of : 0.0; }

void Print(const Tally& t) {
  std::printf("Boards: %lld (seeds 1..%lld, odd seeds upright, even seeds transposed)\n\n",
              static_cast<long long>(t.boards), static_cast<long long>(t.boards));

  std::printf("Sides before transposition\n");
  std::printf("  side  widths  heights\n");
  for (int s = 6; s <= 34; ++s)
    std::printf("  %4d  %6.2f%%  %6.2f%%\n", s, Pct(t.widths[s], t.boards), Pct(t.heights[s], t.boards));
  std::int64_t longW = 0, longH = 0;
  for (int s = 21; s <= 34; ++s) longW += t.widths[s], longH += t.heights[s];
  // Only an unshrunk side (14 of its 25 values) can exceed 20.
  std::printf("  sides over 20: width %.2f%%, height %.2f%% -> shrunk %.1f%% / %.1f%% of the time\n\n",
              Pct(longW, t.boards), Pct(longH, t.boards), 100.0 - Pct(longW, t.boards) * 25 / 14,
              100.0 - Pct(longH, t.boards) * 25 / 14);

  std::printf("Links\n");
  std::printf("  per board: %.1f (%.1f single cells from pass 1, %.1f from pass 2)\n",
              double(t.passOneLinks + t.passTwoLinks) / t.boards, double(t.passOneLinks) / t.boards,
              double(t.passTwoLinks) / t.boards);
  std::printf("  cells per link: %.2f\n", double(t.cells) / (t.passOneLinks + t.passTwoLinks));
  std::printf("  size    links    cells\n");
  for (int i = 0; i < kLinkBands; ++i)
    std::printf("  %-6s %6.2f%%  %6.2f%%\n", kLinkBandNames[i],
                Pct(t.links[i], t.passOneLinks + t.passTwoLinks), Pct(t.linkCells[i], t.cells));
  std::printf("\n");

  std::printf("Path attempts per success, by upright shape (boards in brackets)\n");
  std::printf("  width \\ height");
  for (int j = 0; j < kShapeBands; ++j) std::printf("  %16s", kBandNames[j]);
  std::printf("\n");
  for (int i = 0; i < kShapeBands; ++i) {
    std::printf("  %-14s", kBandNames[i]);
    for (int j = 0; j < kShapeBands; ++j) {
      const auto n = t.shapeBoards[i][j];
      std::printf("  %6.1f (%7lld)", n ? double(t.shapeAttempts[i][j]) / n : 0.0, static_cast<long long>(n));
    }
    std::printf("\n");
  }
  std::int64_t total = 0, seen = 0;
  int p50 = 0, p90 = 0, p99 = 0, p999 = 0, worst = 0;
  for (int a = 1; a <= kPathAttempts; ++a) total += a * t.attempts[a];
  for (int a = 1; a <= kPathAttempts; ++a) {
    seen += t.attempts[a];
    if (t.attempts[a]) worst = a;
    if (!p50 && seen * 2 >= t.boards) p50 = a;
    if (!p90 && seen * 10 >= t.boards * 9) p90 = a;
    if (!p99 && seen * 100 >= t.boards * 99) p99 = a;
    if (!p999 && seen * 1000 >= t.boards * 999) p999 = a;
  }
  std::printf("  all boards: mean %.1f, median %d, 90%% %d, 99%% %d, 99.9%% %d, most %d of %d\n\n",
              double(total) / t.boards, p50, p90, p99, p999, worst, kPathAttempts);

  std::printf("Restarts of GenerateBoard (paths given up after %d attempts): %lld\n", kPathAttempts,
              static_cast<long long>(t.restarts));
  std::printf("Entry and exit in the same column: %.2f%%\n", Pct(t.sameColumn, t.boards));
  std::printf("Boards that start solved: %lld (%.4f%%)\n\n", static_cast<long long>(t.solved),
              Pct(t.solved, t.boards));
}

// Wall time of every GenerateBoard over the seeds, one thread.
void Timing(int boards) {
  HeadlessPlatform sys(1);
  Game g(sys);
  std::vector<double> us;
  double worst = 0;
  std::uint64_t worstSeed = 0;
  int worstW = 0, worstH = 0, worstAttempts = 0;
  for (int seed = 1; seed <= boards; ++seed) {
    g.EffectsRandom.Seed(static_cast<std::uint64_t>(seed));
    g.CurrentBoard.Transposed = seed % 2 == 0;
    GenerationCounts counts;
    const auto start = std::chrono::steady_clock::now();
    GenerateBoard(g.EffectsRandom, g.CurrentBoard, &counts);
    const double t =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    us.push_back(t);
    if (t > worst) {
      worst = t;
      worstSeed = static_cast<std::uint64_t>(seed);
      worstW = g.CurrentBoard.Width;
      worstH = g.CurrentBoard.Height;
      worstAttempts = counts.Attempts + 400 * counts.Restarts;
    }
  }
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  std::printf("GenerateBoard time over seeds 1..%d, one thread\n", boards);
  std::printf(
      "  mean %.0f us, median %.0f us, 99%% %.0f us, worst %.0f us (seed %llu, %dx%d as played, %d "
      "attempts)\n",
      sum / boards, us[us.size() / 2], us[us.size() * 99 / 100], worst,
      static_cast<unsigned long long>(worstSeed), worstW, worstH, worstAttempts);
}

}  // namespace
}  // namespace pipelink

int main(int argc, char** argv) {
  using namespace pipelink;
  const std::int64_t boards = argc > 1 ? std::atoll(argv[1]) : 100000;
  const unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<Tally> parts(threads);
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i)
    pool.emplace_back(Survey, 1 + i, threads, boards, std::ref(parts[i]));
  for (std::thread& th : pool) th.join();
  Tally all;
  for (const Tally& p : parts) all.Add(p);
  Print(all);
  Timing(static_cast<int>(std::min<std::int64_t>(boards, 10000)));
  return 0;
}
