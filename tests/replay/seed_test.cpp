// A seed stands for a sequence of boards: two players starting with the same
// --seed meet the same levels, however long each watched the title and the
// letter and however often a board was repainted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "replay.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

namespace fs = std::filesystem;

struct Player {
  std::string keys;     // the key script
  int first_board_ms;   // a moment of the first level, after its reveal
  int second_board_ms;  // a moment of the second, after F1 gave up the first
};

struct Boards {
  nlohmann::json first, second;
};

Boards Play(const fs::path& dir, std::uint64_t seed, const Player& p) {
  const std::string keys = (dir / "keys.txt").string();
  std::ofstream(keys) << p.keys;
  const std::string a = (dir / "a.json").string(), b = (dir / "b.json").string();
  std::ostringstream out, err;
  EXPECT_EQ(
      RunReplay({"--seed", std::to_string(seed), "--keys", keys, "--until", std::to_string(p.second_board_ms),
                 "--dump", std::to_string(p.first_board_ms) + ":" + a, "--dump",
                 std::to_string(p.second_board_ms) + ":" + b},
                out, err),
      kExitOk)
      << err.str();
  Boards got;
  for (auto [path, level, into] : {std::tuple{a, 1, &got.first}, std::tuple{b, 2, &got.second}}) {
    std::ifstream in(path);
    const nlohmann::json j = nlohmann::json::parse(in);
    // Each moment is where the player meant it: in that level, board shown.
    EXPECT_EQ(j["phase"], "level") << path;
    EXPECT_EQ(j["level"], level) << path;
    *into = {{"Transposed", j["Transposed"]}, {"board", j["board"]}};
  }
  return got;
}

class SeedTest : public ::testing::Test {
 protected:
  test::ScratchFolder scratch;
  const fs::path& dir = scratch.path();
};

// Three players: one quick (a key during the title's slide, which ends it as
// soon as it can end), one steady, one slow who also repaints the first board
// twice with F6 before giving it up.
const std::vector<Player> kPlayers = {
    {"3000 space\n30000 space\n60000 f1\n", 55000, 90000},
    {"20000 space\n40000 space\n70000 f1\n", 65000, 100000},
    {"27000 space\n55000 space\n85000 f6\n+5000 f6\n+5000 f1\n", 80000, 125000},
};

// Needs the boards drawn from a random stream of their own; until then the
// title's flicker and the paint orders take draws from the same stream.
// A board told in one line, for a failure message: its size, its direction,
// its ends.
std::string Summary(const nlohmann::json& b) {
  const nlohmann::json& d = b["board"];
  std::ostringstream s;
  s << d["Width"] << "x" << d["Height"] << (b["Transposed"].get<bool>() ? " transposed" : " upright")
    << ", entry " << d["EntryX"] << "," << d["EntryY"] << ", exit " << d["ExitX"] << "," << d["ExitY"];
  return s.str();
}

// Needs the boards drawn from a random stream of their own; until then the
// title's flicker and the paint orders take draws from the same stream.
TEST_F(SeedTest, TheSameSeedGivesTheSameBoardsHoweverTheScreensWereWatched) {
  const Boards quick = Play(dir, 20260613, kPlayers[0]);
  for (std::size_t i = 1; i < kPlayers.size(); ++i) {
    const Boards other = Play(dir, 20260613, kPlayers[i]);
    // Every cell, not only the summary: kinds, solution, links, path.
    EXPECT_TRUE(other.first == quick.first)
        << "player " << i << ", first board: " << Summary(other.first) << " against " << Summary(quick.first);
    EXPECT_TRUE(other.second == quick.second) << "player " << i << ", second board: " << Summary(other.second)
                                              << " against " << Summary(quick.second);
  }
}

TEST_F(SeedTest, AnotherSeedGivesOtherBoards) {
  const Boards a = Play(dir, 20260613, kPlayers[1]);
  const Boards b = Play(dir, 20260614, kPlayers[1]);
  EXPECT_FALSE(a.first == b.first) << Summary(a.first);
  EXPECT_FALSE(a.second == b.second) << Summary(a.second);
}

}  // namespace
}  // namespace pipelink
