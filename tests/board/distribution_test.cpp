// How generated levels spread over what they may be: every size, every cell
// of an edge for the entry and the exit, shrunk and full sides in their
// shares. A fault that keeps the number of draws but narrows a choice leaves
// the invariants whole; it shows here.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "board/generator.h"
#include "platform/rng.h"

namespace pipelink {
namespace {

constexpr int kSmallest = 6, kLargest = 34;
constexpr int kEndCells = 6;  // every edge has at least this many cells

// What many finished boards of one orientation came to. The edge is the one
// the entry lies on, across the path; the run is the board's length along it.
struct Tally {
  int Boards = 0;
  std::array<int, kLargest + 1> EdgeSizes{}, RunSizes{};
  // Entries and exits by their place on the edge, counted from its first cell
  // and from its last: [0] on the first (last) cell, [1] on the next, ...
  std::array<std::array<int, kEndCells>, 2> FromFirst{}, FromLast{};
  // How many would fall on any one cell of the edge if every cell were as
  // likely: the sum over the boards of 1 / edge.
  double EvenShare = 0;

  void Add(const Board& b) {
    const bool side = b.Transposed;
    const int edge = side ? b.Height : b.Width, run = side ? b.Width : b.Height;
    ++Boards;
    ++EdgeSizes.at(edge);
    ++RunSizes.at(run);
    EvenShare += 1.0 / edge;
    const std::array<int, 2> places = {side ? b.EntryY : b.EntryX, side ? b.ExitY : b.ExitX};
    for (int end = 0; end < 2; ++end) {
      if (places[end] <= kEndCells) ++FromFirst[end][places[end] - 1];
      if (edge - places[end] < kEndCells) ++FromLast[end][edge - places[end]];
    }
  }
  void Add(const Tally& o) {
    Boards += o.Boards;
    EvenShare += o.EvenShare;
    for (int s = 0; s <= kLargest; ++s) EdgeSizes[s] += o.EdgeSizes[s], RunSizes[s] += o.RunSizes[s];
    for (int end = 0; end < 2; ++end)
      for (int k = 0; k < kEndCells; ++k)
        FromFirst[end][k] += o.FromFirst[end][k], FromLast[end][k] += o.FromLast[end][k];
  }
};

// Boards as the game makes them, one after another from one stream per
// thread, alternately upright and on their side; [0] upright, [1] sideways.
std::array<Tally, 2> GenerateMany(int perThread, int threads) {
  std::vector<std::array<Tally, 2>> parts(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([t, perThread, &parts] {
      Rng rng;
      rng.Seed(1000 + static_cast<std::uint64_t>(t));
      Board b;
      for (int i = 0; i < perThread; ++i) {
        b.Transposed = i % 2 == 1;
        GenerateBoard(rng, b);
        parts[t][b.Transposed].Add(b);
      }
    });
  for (std::thread& w : workers) w.join();
  std::array<Tally, 2> all;
  for (const auto& p : parts)
    for (int o = 0; o < 2; ++o) all[o].Add(p[o]);
  return all;
}

const std::array<Tally, 2>& Boards() {
  static const std::array<Tally, 2> tallies = GenerateMany(800, 4);
  return tallies;
}

const char* const kOrientation[2] = {"upright", "sideways"};
const char* const kEnd[2] = {"entry", "exit"};

TEST(BoardDistribution, BothSidesTakeEverySizeFromSixToThirtyFour) {
  for (int o = 0; o < 2; ++o) {
    const Tally& t = Boards()[o];
    for (int s = 0; s <= kLargest; ++s) {
      const bool possible = s >= kSmallest;
      EXPECT_EQ(t.EdgeSizes[s] > 0, possible) << kOrientation[o] << " edge of " << s;
      EXPECT_EQ(t.RunSizes[s] > 0, possible) << kOrientation[o] << " run of " << s;
    }
  }
}

// A side is shrunk three times in four. Only a shrunk side can be 6..9 (from
// 10..15 of the 25 full sizes), only a full one 21..34 (14 of them): 18 and
// 14 in a hundred.
TEST(BoardDistribution, SidesAreShrunkThreeTimesInFour) {
  std::array<int, kLargest + 1> edges{}, runs{};
  int boards = 0;
  for (const Tally& t : Boards()) {
    boards += t.Boards;
    for (int s = 0; s <= kLargest; ++s) edges[s] += t.EdgeSizes[s], runs[s] += t.RunSizes[s];
  }
  for (const auto& [name, sizes] : {std::pair{"edge", edges}, std::pair{"run", runs}}) {
    int small = 0, large = 0;
    for (int s = kSmallest; s <= 9; ++s) small += sizes[s];
    for (int s = 21; s <= kLargest; ++s) large += sizes[s];
    EXPECT_NEAR(static_cast<double>(small) / boards, 0.18, 0.04) << name;
    EXPECT_NEAR(static_cast<double>(large) / boards, 0.14, 0.04) << name;
  }
}

// The first six and the last six cells of the edge each take the entry, and
// the exit, about as often as if every cell were as likely.
TEST(BoardDistribution, EntriesAndExitsTakeEveryCellOfTheirEdge) {
  for (int o = 0; o < 2; ++o) {
    const Tally& t = Boards()[o];
    for (int end = 0; end < 2; ++end)
      for (int k = 0; k < kEndCells; ++k) {
        const std::string where =
            std::string(kOrientation[o]) + " " + kEnd[end] + ", cell " + std::to_string(k);
        EXPECT_NEAR(t.FromFirst[end][k], t.EvenShare, t.EvenShare / 2) << where << " from the first";
        EXPECT_NEAR(t.FromLast[end][k], t.EvenShare, t.EvenShare / 2) << where << " from the last";
      }
  }
}

// The same for every cell of every width, on the draws alone: a board's
// sizes and ends take a few draws, so many of them are cheap.
TEST(BoardDistribution, EveryColumnOfEveryWidthTakesTheEntryAndTheExit) {
  std::array<std::array<int, kLargest + 2>, kLargest + 1> entries{}, exits{};
  Rng rng;
  rng.Seed(5);
  Board b;
  for (int i = 0; i < 200000; ++i) {
    ChooseSize(rng, b);
    ChooseEntryAndExit(rng, b);
    ++entries.at(b.Width).at(b.EntryX);
    ++exits.at(b.Width).at(b.ExitX);
  }
  for (int w = kSmallest; w <= kLargest; ++w)
    for (int x = 0; x <= kLargest + 1; ++x) {
      const bool possible = x >= 1 && x <= w;
      EXPECT_EQ(entries[w][x] > 0, possible) << "entry in column " << x << " of " << w;
      EXPECT_EQ(exits[w][x] > 0, possible) << "exit in column " << x << " of " << w;
    }
}

}  // namespace
}  // namespace pipelink
