// The window's records: a day's game says its day in the title bar, each
// finished game is kept across restarts, and a damaged records file is set
// aside in one line while the game plays.
#include "flow/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

class RecordsWindowTest : public LevelWindowTest {
 protected:
  // A day's game straight to its first level, ended with Esc; the window's
  // title as the window manager reads it.
  std::string PlayADaysGame() {
    StartGame({}, {"--daily", "2026-12-31", "--skip-intro"});
    const std::string win = WaitForWindow(20s);
    EXPECT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
    if (win.empty()) return {};
    const std::string title = RunTool({"xdotool", "getwindowname", win}, X()).out;
    EXPECT_TRUE(LookUntil(
        win, 20s, [](const Shot& s) { return PanelShown(s) && BarPixels(s) > 600; }, [] {}))
        << "no level";
    EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
    return title;
  }
  std::optional<std::vector<GameRecord>> Kept() const {
    std::ifstream in(RecordsFile());
    std::ostringstream all;
    all << in.rdbuf();
    return ParseRecords(all.str());
  }
};

TEST_F(RecordsWindowTest, ADaysGamesAreKeptAcrossRestartsAndPrinted) {
  EXPECT_EQ(PlayADaysGame(), "Board of 2026-12-31 - Pipelink\n");
  EXPECT_EQ(GameStderr(), "");
  PlayADaysGame();
  const auto kept = Kept();
  ASSERT_TRUE(kept) << "the records do not read";
  ASSERT_EQ(kept->size(), 2u);
  for (const GameRecord& r : *kept) {
    EXPECT_EQ(r.day, (CivilDate{2026, 12, 31}));
    EXPECT_EQ(r.seed, 20261231u);
    EXPECT_EQ(r.levels_reached, 1);
    EXPECT_EQ(r.levels, (std::vector<LevelResult>{{LevelEnd::Quit, 0}}));
  }
  const Captured printed = RunTool({kGame, "--records"}, {{"XDG_DATA_HOME", dir_ + "/data"}});
  EXPECT_TRUE(ExitedWithZero(printed.status));
  EXPECT_NE(printed.out.find("\n2 games:\n"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("Board of 2026-12-31, 0 levels solved of 1, 0 hints"), std::string::npos)
      << printed.out;
}

TEST_F(RecordsWindowTest, ADamagedFileIsSetAsideInOneLineWhileTheGamePlays) {
  std::filesystem::create_directories(dir_ + "/data/pipelink");
  std::ofstream(RecordsFile()) << "pipelink records 1\ngame 2026-12-31T10:00:00+01:00 day";
  PlayADaysGame();
  EXPECT_EQ(GameStderr(), "pipelink: the records \"" + RecordsFile() +
                              "\" are damaged or not Pipelink's: set aside as \"" + RecordsFile() +
                              ".damaged-1\", new records begin\n");
  std::ifstream aside(RecordsFile() + ".damaged-1");
  std::ostringstream all;
  all << aside.rdbuf();
  EXPECT_EQ(all.str(), "pipelink records 1\ngame 2026-12-31T10:00:00+01:00 day");
  const auto kept = Kept();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 1u);
}

}  // namespace
}  // namespace pipelink::e2e
