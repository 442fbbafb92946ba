// Whole levels through pipelink-replay: one solved by hints alone, one lost
// to the clock and the closing walls.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "replay/run_dumps.h"
#include "support/scratch_folder.h"

namespace pipelink {
namespace {

namespace fs = std::filesystem;

class LevelsTest : public ::testing::Test {
 protected:
  // Runs the tool with dumps at the given moments; returns them in order.
  std::vector<nlohmann::json> Run(const std::string& keys, std::uint64_t seed,
                                  const std::vector<std::int64_t>& moments) {
    return test::RunWithDumps(dir, {"--seed", std::to_string(seed)}, keys, moments);
  }

  test::ScratchFolder scratch{"pipelink-levels"};
  fs::path dir = scratch.path();
};

// The title ends on the key at 20 s, the notice on the key at 40 s; the first
// level is on screen and playing well before 50 s.
const char* kToFirstLevel = "20000 space\n40000 space\n";

bool Yellow(const nlohmann::json& dump) { return dump["registers"][63] == nlohmann::json({55, 55, 0}); }

TEST_F(LevelsTest, HintsAloneSolveALevelAndTheNextOneFollows) {
  std::string keys = kToFirstLevel;
  for (int t = 50000; t < 170000; t += 250) keys += std::to_string(t) + " a\n";
  // A new level's dissolve and reveal take no keys, so Esc is pressed until
  // one lands in the play loop; the next key ends the closing screen.
  keys += "180000 esc\n184000 esc\n188000 esc\n200000 x\n";
  std::vector<std::int64_t> moments;
  for (std::int64_t t = 45000; t <= 182000; t += 1000) moments.push_back(t);
  moments.push_back(999999999);
  const auto dumps = Run(keys, 4, moments);

  // Some moment of the first level shows it solved, in the yellow of a solve.
  const nlohmann::json* solved = nullptr;
  const nlohmann::json* firstBoard = nullptr;
  const nlohmann::json* secondBoard = nullptr;
  for (const auto& d : dumps) {
    if (d["phase"] == "level" && d["level"] == 1 && !firstBoard) firstBoard = &d;
    if (d["phase"] == "level" && d["level"] == 1 && d["Solved"] == true && !solved) solved = &d;
    if (d["phase"] == "level" && d["level"] == 2 && !secondBoard) secondBoard = &d;
  }
  ASSERT_NE(firstBoard, nullptr);
  ASSERT_NE(solved, nullptr) << "the hints never solved the first level";
  EXPECT_TRUE(Yellow(*solved));
  ASSERT_NE(secondBoard, nullptr) << "no second level followed";
  EXPECT_FALSE((*secondBoard)["Solved"]);
  EXPECT_NE((*firstBoard)["board"]["cells"], (*secondBoard)["board"]["cells"]);

  const auto& end = dumps.back();
  EXPECT_EQ(end["phase"], "ended");
  EXPECT_TRUE(end["QuitRequested"]);
  EXPECT_GE(end["level"], 2);
}

TEST_F(LevelsTest, TheClockAndTheWallsLoseALevel) {
  // No key during the level: its clock runs down (about 185 s at 8 ms a pass),
  // the board goes dark, the walls close in for about 810 s, the level is lost
  // and the next one starts in a full-size play area.
  const std::string keys = std::string(kToFirstLevel) + "1200000 esc\n1220000 x\n";
  const auto dumps = Run(keys, 5, {100000, 260000, 700000, 1150000});

  const auto& running = dumps[0];
  EXPECT_EQ(running["level"], 1);
  EXPECT_GT(running["TimeLeft"], 0.0);
  EXPECT_LT(running["TimeLeft"], 100.0);

  const auto& dark = dumps[1];
  EXPECT_EQ(dark["level"], 1);
  EXPECT_EQ(dark["TimeLeft"], 0.0);
  EXPECT_TRUE(dark["BlackoutDone"]);
  EXPECT_GT(dark["Overtime"], 0.0);
  for (const auto& column : dark["board"]["cells"]) {
    for (const auto& cell : column) {
      if (cell["Kind"] != 7) {
        EXPECT_FALSE(cell["Shown"]);
      }
    }
  }

  const auto& closing = dumps[2];
  EXPECT_EQ(closing["level"], 1);
  EXPECT_GT(closing["PlayLeft"], 8);
  EXPECT_GT(closing["PlayTop"], 26);
  EXPECT_LT(closing["PlayRight"], 630);

  const auto& next = dumps[3];
  EXPECT_EQ(next["level"], 2);
  EXPECT_EQ(next["PlayLeft"], 8);
  EXPECT_EQ(next["PlayTop"], 26);
  EXPECT_EQ(next["PlayRight"], 632);
  EXPECT_EQ(next["PlayBottom"], 445);
  EXPECT_EQ(next["Overtime"], 0.0);
}

}  // namespace
}  // namespace pipelink
