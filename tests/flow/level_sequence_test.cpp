// The levels a seed gives, as the game plays them one after another: the
// first boards of a few seeds pinned, and how often a level lies on its side.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/pc_keys.h"
#include "platform/rng.h"

namespace pipelink {
namespace {

struct EnoughLevels {};

// Plays a whole game of seed on the headless machine: past the title and the
// letter, then each level given up with F1 as soon as its play has begun.
// seen(board) is called once for each of the first `levels` levels, in turn,
// with the board as the player first meets it.
void PlayLevels(std::uint64_t seed, int levels, const std::function<void(const Board&)>& seen) {
  HeadlessPlatform sys(seed);
  Game g(sys);
  sys.AddPlainKey(20000, ' ');  // ends the title
  sys.AddPlainKey(40000, ' ');  // ends the letter
  sys.SetEndWhenScriptUsedUp(false);
  // Where a stuck run ends: a level needs a few seconds of virtual time to
  // start, far less than a minute.
  sys.SetUntil(60000 + 60000LL * levels);
  int done = 0;
  bool clockReset = false;
  // A level starts with its clock full and the board generated while the
  // clock stays full; the first tick of the play loop lowers it. A glimpse
  // at a full clock, then at a lower one, means the play has begun.
  sys.Every(10, [&] {
    if (g.Flow.CurrentPhase != Phase::Level || g.Flow.LevelsStarted != done + 1) return;
    if (!clockReset) {
      clockReset = g.Clock.TimeLeft == 100.0;
      return;
    }
    if (g.Clock.TimeLeft == 100.0) return;
    clockReset = false;
    ++done;
    seen(g.CurrentBoard);
    if (done == levels) throw EnoughLevels{};
    sys.AddExtendedKey(sys.NowMs(), pc::kF1);
  });
  try {
    RunGame(g);
    ADD_FAILURE() << "seed " << seed << ": the game ended after " << done << " levels";
  } catch (const EnoughLevels&) {
  } catch (const RunEnded& e) {
    ADD_FAILURE() << "seed " << seed << ": only " << done << " levels by " << e.ms << " ms";
  }
}

// FNV-1a, over the values in the order given.
struct Digest {
  std::uint64_t Value = 0xcbf29ce484222325ULL;
  void Add(int v) {
    for (int i = 0; i < 4; ++i) {
      Value ^= static_cast<std::uint8_t>(v >> (8 * i));
      Value *= 0x100000001b3ULL;
    }
  }
};

// A board told in one line: its size, its direction, its ends, and a digest
// of every playing cell (kind, solved kind, link, and for the hidden path the
// next cell along it).
std::string Fingerprint(const Board& b) {
  Digest d;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      const Cell& c = b.At(x, y);
      d.Add(c.Kind);
      d.Add(c.SolutionKind);
      d.Add(c.LinkId);
      d.Add(c.OnPath);
      if (c.OnPath) {
        d.Add(c.NextX);
        d.Add(c.NextY);
      }
    }
  std::ostringstream s;
  s << b.Width << "x" << b.Height << (b.Transposed ? " sideways" : " upright") << " entry " << b.EntryX << ","
    << b.EntryY << " exit " << b.ExitX << "," << b.ExitY << " cells " << std::hex << std::setw(16)
    << std::setfill('0') << d.Value;
  return s.str();
}

struct PinnedSeed {
  std::uint64_t Seed;
  std::vector<std::string> Levels;
};

// Written down once from the game as it stood. Any change to what a seed
// gives fails here; when such a change is meant (a new draw in the generator,
// a new order of draws), replace these lines with what the failure prints and
// say so in the commit.
const std::vector<PinnedSeed> kPinned = {
    {1,
     {
         "19x7 upright entry 7,1 exit 2,7 cells 0cdbb3b004c40060",
         "20x12 sideways entry 1,2 exit 20,2 cells e8b031520d5d04cf",
         "17x14 sideways entry 1,9 exit 17,1 cells 5cdd6c9881274b82",
         "11x12 upright entry 9,1 exit 11,12 cells f0e35381ba3104b8",
         "19x9 sideways entry 1,1 exit 19,5 cells bc9d915feaa8d648",
     }},
    {7,
     {
         "12x20 sideways entry 1,6 exit 12,7 cells cc825bf2207ba178",
         "11x18 sideways entry 1,6 exit 11,18 cells 6dc66e185bf68ec8",
         "34x15 sideways entry 1,1 exit 34,14 cells 451604b4648e8b7b",
         "11x13 upright entry 5,1 exit 2,13 cells 7ea96c8845797649",
         "14x14 sideways entry 1,3 exit 14,2 cells 16b8d3660dd95e5c",
     }},
    {20240611,
     {
         "10x31 sideways entry 1,3 exit 10,2 cells 1f24d6eddccbbf47",
         "13x10 upright entry 13,1 exit 11,10 cells 3c5ae1569ca891bd",
         "14x27 upright entry 4,1 exit 2,27 cells 2ad1491e2b4439dc",
         "17x13 sideways entry 1,12 exit 17,13 cells 62f0f0d5598ae978",
         "19x13 sideways entry 1,11 exit 19,9 cells f6b2ce3762771ba2",
     }},
};

TEST(LevelSequence, EachPinnedSeedGivesItsBoards) {
  for (const PinnedSeed& pin : kPinned) {
    std::vector<std::string> got;
    PlayLevels(pin.Seed, 5, [&](const Board& b) { got.push_back(Fingerprint(b)); });
    std::string asCode;
    for (const std::string& f : got) asCode += "\n    \"" + f + "\",";
    EXPECT_EQ(got, pin.Levels) << "seed " << pin.Seed << " now gives:" << asCode;
  }
}

// Games played one after another on one machine, each ended with Esc as
// soon as its first level's play has begun: the first board of each. The
// machine hands every Randomize after the first a seed derived from the
// chosen one, so the second and third games have boards of their own.
std::vector<std::string> FirstBoardsOfGames(std::uint64_t seed, int games) {
  HeadlessPlatform sys(seed);
  sys.SetEndWhenScriptUsedUp(false);
  sys.SetUntil(300000LL * games);  // where a stuck run ends: a game here takes about a minute
  std::vector<std::string> boards;
  const Game* g = nullptr;  // the game being played
  bool clockReset = false, seen = false, closing = false;
  sys.Every(10, [&] {
    if (!g) return;
    if (g->Flow.CurrentPhase == Phase::Closing && !closing) {
      closing = true;
      sys.AddPlainKey(sys.NowMs() + 5000, ' ');
    }
    if (seen || g->Flow.CurrentPhase != Phase::Level) return;
    if (!clockReset) {
      clockReset = g->Clock.TimeLeft == 100.0;
      return;
    }
    if (g->Clock.TimeLeft == 100.0) return;
    seen = true;
    boards.push_back(Fingerprint(g->CurrentBoard));
    sys.AddPlainKey(sys.NowMs(), pc::kEsc);
  });
  for (int i = 0; i < games; ++i) {
    const auto game = std::make_unique<Game>(sys);
    g = game.get();
    clockReset = seen = closing = false;
    const std::int64_t start = sys.NowMs();
    sys.AddPlainKey(start + 20000, ' ');  // ends the title
    sys.AddPlainKey(start + 40000, ' ');  // ends the letter
    try {
      RunGame(*game);
    } catch (const RunEnded& e) {
      ADD_FAILURE() << "seed " << seed << ": game " << i + 1 << " still running at " << e.ms << " ms";
      g = nullptr;
      break;
    }
    g = nullptr;
    EXPECT_TRUE(seen) << "seed " << seed << ": game " << i + 1 << " ended before its first level";
  }
  return boards;
}

TEST(LevelSequence, TheSecondAndThirdGameOfARunHaveTheirPinnedBoards) {
  // The first game's board is the pinned first level of the seed.
  const std::vector<PinnedSeed> kGames = {
      {1,
       {
           "19x7 upright entry 7,1 exit 2,7 cells 0cdbb3b004c40060",
           "17x17 sideways entry 1,7 exit 17,11 cells 29ff7edf96951b6b",
           "11x19 upright entry 2,1 exit 9,19 cells ab1565a2eb31e707",
       }},
      {7,
       {
           "12x20 sideways entry 1,6 exit 12,7 cells cc825bf2207ba178",
           "9x18 upright entry 5,1 exit 4,18 cells 9321ef73c4a67ad8",
           "32x34 sideways entry 1,26 exit 32,21 cells 5b72a7efb68f704e",
       }},
  };
  for (const PinnedSeed& pin : kGames) {
    const std::vector<std::string> got = FirstBoardsOfGames(pin.Seed, 3);
    std::string asCode;
    for (const std::string& f : got) asCode += "\n    \"" + f + "\",";
    EXPECT_EQ(got, pin.Levels) << "seed " << pin.Seed << " now gives:" << asCode;
    // Each game takes two Randomizes (its start and its closing screen), so
    // the second and third games start from the machine's third and fifth.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(FirstBoardsOfGames(SeedForRandomize(pin.Seed, 2), 1), std::vector<std::string>{got[1]});
    EXPECT_EQ(FirstBoardsOfGames(SeedForRandomize(pin.Seed, 4), 1), std::vector<std::string>{got[2]});
  }
}

TEST(LevelSequence, AboutHalfTheLevelsLieOnTheirSide) {
  // 400 levels of one game: half on their side is 200, give or take 10; a
  // third would be 133.
  constexpr int kLevels = 400;
  int sideways = 0;
  PlayLevels(3, kLevels, [&](const Board& b) { sideways += b.Transposed; });
  EXPECT_GE(sideways, 170);
  EXPECT_LE(sideways, 230);
}

}  // namespace
}  // namespace pipelink
