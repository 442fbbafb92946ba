// Long runs: many levels in a row, solved by hints with random keys between,
// checked after every step, then replayed by pipelink-replay from the keys
// this run typed.
#include <gtest/gtest.h>

// Counting allocations means replacing operator new with malloc underneath;
// GCC cannot see that the two sides match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "backends/headless/headless_platform.h"
#include "flow/flow.h"
#include "game/game.h"
#include "replay/tool_process.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace pipelink {
namespace {

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Drives a whole run from inside: looks at the game every 40 ms of virtual
// time and types what a player solving by hints would, plus random keys.
struct Driver {
  static constexpr std::int64_t kStep = 40;
  // The 200 levels take about 85 minutes of virtual time; a board the driver
  // cannot solve ends the run here, a failure, instead of hanging the test.
  static constexpr std::int64_t kEndsBy = 3 * 3600 * 1000;

  HeadlessPlatform sys;
  Game g{sys};
  Rng dice;
  int levelsToSolve;
  int solvedLevels = 0;
  int lastLevelSeen = 0;
  bool quitSent = false;
  std::vector<std::pair<std::int64_t, Keystroke>> typed;
  std::vector<std::string> faults;
  long rssAtLevel10 = -1, rssAtEnd = -1;

  Driver(std::uint64_t seed, int levels) : sys(seed), levelsToSolve(levels) {
    dice.Seed(seed * 7919 + 1);
    sys.SetEndWhenScriptUsedUp(false);
    sys.SetUntil(kEndsBy);
    typed.reserve(100000);
    sys.Every(kStep, [this] { Step(); });
  }

  void Type(Keystroke k) {
    if (sys.Queue().Push(k)) typed.push_back({sys.NowMs(), k});
  }

  void Check() {
    if (g.Flow.CurrentPhase != Phase::Level) return;
    const Board& b = g.CurrentBoard;
    if (!b.InPlayingArea(g.Cursor.CursorX, g.Cursor.CursorY))
      faults.push_back("cursor off the board at " + std::to_string(sys.NowMs()));
    for (int x = 1; x <= b.Width; ++x)
      for (int y = 1; y <= b.Height; ++y)
        if (b.At(x, y).Kind < 1 || b.At(x, y).Kind > 6) faults.push_back("bad kind");
    for (int x = 0; x <= b.Width + 1; ++x)
      if (b.At(x, 0).Kind != Wall || b.At(x, b.Height + 1).Kind != Wall) faults.push_back("ring broken");
    if (g.Clock.TimeLeft < 0 || g.Clock.TimeLeft > 100) faults.push_back("TimeLeft out of range");
  }

  void Step() {
    Check();
    if (g.Flow.LevelsStarted != lastLevelSeen) {
      if (lastLevelSeen > 0) ++solvedLevels;
      lastLevelSeen = g.Flow.LevelsStarted;
      if (g.Flow.LevelsStarted == 10) rssAtLevel10 = PeakResidentKb();
    }
    if (!sys.Queue().Empty()) return;
    switch (g.Flow.CurrentPhase) {
      case Phase::Title:
      case Phase::Notice:
      case Phase::Closing:
        Type(Keystroke::Plain(' '));
        break;
      case Phase::Level:
        if (g.Flow.LevelsStarted > levelsToSolve) {
          if (!quitSent) {
            rssAtEnd = PeakResidentKb();
            Type(Keystroke::Plain(27));
            quitSent = true;
          }
        } else if (dice.Random(4) == 0) {
          static constexpr std::uint8_t kPlain[] = {'f', 'd', 's', 'r', 'R', 'A', '+', '-', '8',
                                                    '2', '4', '6', ' ', '5', 'w', 'x', 1};
          static constexpr std::uint8_t kExtended[] = {60, 62, 63, 66, 72, 75, 77, 80, 32, 33, 64};
          if (dice.Random(3) == 0)
            Type(Keystroke::Extended(kExtended[dice.Random(std::size(kExtended))]));
          else
            Type(Keystroke::Plain(kPlain[dice.Random(std::size(kPlain))]));
        } else {
          Type(Keystroke::Plain('a'));
        }
        break;
      default:
        break;
    }
  }
};

TEST(Soak, TwoHundredLevelsSolvedByHints) {
  auto d = std::make_unique<Driver>(2026, 200);
  try {
    RunGame(d->g);
  } catch (const RunEnded& e) {
    FAIL() << "still in level " << d->g.Flow.LevelsStarted << " (" << PhaseName(d->g.Flow.CurrentPhase)
           << ") at " << e.ms << " ms of virtual time, " << d->solvedLevels << " levels solved";
  }
  EXPECT_EQ(d->g.Flow.CurrentPhase, Phase::Ended);
  EXPECT_EQ(d->solvedLevels, 200);
  EXPECT_EQ(d->g.Flow.LevelsStarted, 201);
  EXPECT_TRUE(d->faults.empty()) << d->faults.front();
  ASSERT_GT(d->rssAtLevel10, 0);
  // Flat: nothing is allocated per level, so the peak resident size at the
  // end stays within a small margin of what it was at level 10.
  EXPECT_LT(d->rssAtEnd - d->rssAtLevel10, 4 * 1024) << d->rssAtLevel10 << " kB -> " << d->rssAtEnd << " kB";
  std::printf("peak resident size: %ld kB at level 10, %ld kB at level 200; %d keys typed in %lld ms\n",
              d->rssAtLevel10, d->rssAtEnd, static_cast<int>(d->typed.size()),
              static_cast<long long>(d->sys.NowMs()));

  // The same run again through the replay tool, from the keys typed above.
  test::ScratchFolder dir("pipelink-soak");
  const std::string keys = dir / "keys.txt", dump = dir / "end.json";
  {
    std::ofstream out(keys);
    for (auto& [ms, k] : d->typed)
      out << ms << " " << (k.extended ? "ext:" + std::to_string(k.second) : "code:" + std::to_string(k.first))
          << "\n";
  }
  const test::ToolRun run =
      test::RunTool({"--seed", "2026", "--keys", keys, "--dump", "999999999:" + dump}, dir.path().string());
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["phase"], "ended");
  EXPECT_EQ(j["level"], 201);
  EXPECT_EQ(j["time_ms"], d->sys.NowMs());
}

TEST(Soak, APlayLoopPassAllocatesNothing) {
  // One level with every kind of command typed into it; allocations are
  // counted between two moments inside the level. Everything that may
  // allocate (the script, the hooks) is set up before the run starts.
  HeadlessPlatform sys(99);
  Game g(sys);
  sys.SetEndWhenScriptUsedUp(false);
  std::int64_t t = 20000;
  sys.AddPlainKey(t, ' ');           // ends the title
  sys.AddPlainKey(t += 20000, ' ');  // ends the notice
  t += 20000;                        // well into the first level
  long before = -1, after = -1;
  Phase phaseBefore = Phase::Start, phaseAfter = Phase::Start;
  sys.At(t, [&] {
    before = g_allocations.load();
    phaseBefore = g.Flow.CurrentPhase;
  });
  const char plain[] = {'f', 'd', 's', 'a', 'A', 'r', '+', '-', '8', '2', '4', '6', ' ', '5', 'w', 'x'};
  for (char c : plain) sys.AddPlainKey(t += 300, static_cast<std::uint8_t>(c));
  for (std::uint8_t code : {72, 75, 77, 80, 32, 33, 60, 62, 63}) sys.AddExtendedKey(t += 300, code);
  sys.At(t += 3000, [&] {
    after = g_allocations.load();
    phaseAfter = g.Flow.CurrentPhase;
  });
  sys.AddPlainKey(t += 100, 27);
  sys.AddPlainKey(t += 20000, ' ');
  RunGame(g);
  ASSERT_GE(before, 0);
  ASSERT_GE(after, 0);
  EXPECT_EQ(phaseBefore, Phase::Level);
  EXPECT_EQ(phaseAfter, Phase::Level);
  EXPECT_EQ(after - before, 0);
}

}  // namespace
}  // namespace pipelink
