// The window's records: a day's game says its day in the title bar, each
// finished game is kept across restarts, and a damaged records file is set
// aside in one line while the game plays.
#include "flow/records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/x_session.h"
#include "platform/command_strip.h"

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

// A screen wider than 4:3: in full screen the records panel stands in the
// bar beside the picture, where the strip is.
class RecordsPanelWindowTest : public RecordsWindowTest {
 protected:
  std::string Screen() const override { return "1600x960x24"; }

  // The window shows in area what the strip, as the test keeps it, draws
  // there on the bar's black.
  static bool Shows(const Shot& s, const CommandStrip& strip, const PixelRect& area) {
    std::vector<std::uint32_t> want(static_cast<std::size_t>(area.w) * area.h, 0xff000000u);
    strip.Draw(area, want.data(), area.w);
    for (int y = 0; y < area.h; ++y)
      for (int x = 0; x < area.w; ++x)
        if (s.At(area.x + x, area.y + y) != (want[static_cast<std::size_t>(y) * area.w + x] & 0xffffffu))
          return false;
    return true;
  }
  void ClickAt(const std::string& win, const PixelRect& r) {
    RunTool({"xdotool", "mousemove", "--window", win, std::to_string(r.x + r.w / 2),
             std::to_string(r.y + r.h / 2), "click", "1"},
            X(), 5s);
  }
};

TEST_F(RecordsPanelWindowTest, AfterAGameThePanelShowsBesideThePictureAndCloseF9AndRecordsWork) {
  // An earlier game in the file: the panel counts it too.
  std::filesystem::create_directories(dir_ + "/data/pipelink");
  std::ofstream(RecordsFile())
      << "pipelink records 1\n"
         "game 2026-12-30T09:00:00+01:00 day 2026-12-30 seed 20261230 reached 3 hints 1 "
         "levels S75.50 S12.25 Q\n"
         "end 1\n";
  StartGame({}, {"--daily", "2026-12-31", "--skip-intro", "--fullscreen"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  // The level, its board drawn.
  const auto board = [](const Shot& s) {
    int lit = 0;
    for (int y = 60; y < 440; y += 4)
      for (int x = 20; x < 620; x += 4) lit += s.Logical(x, y) != 0;
    return lit;
  };
  ASSERT_TRUE(LookUntil(
      win, 30s,
      [&](const Shot& s) { return s.width == 1600 && PanelShown(s) && BarPixels(s) > 600 && board(s) > 300; },
      [] {}))
      << "no level";

  // Esc leaves the level loop: the game is kept before the closing screen,
  // and the panel tells it. Esc again only while it is not kept, since a
  // key on the closing screen ends it.
  std::optional<std::vector<GameRecord>> kept;
  for (int tries = 0; tries < 5 && !(kept && kept->size() == 2); ++tries) {
    Key(win, "Escape");
    for (const auto end = Clock::now() + 3s; Clock::now() < end; std::this_thread::sleep_for(100ms))
      if ((kept = Kept()) && kept->size() == 2) break;
  }
  ASSERT_TRUE(kept && kept->size() == 2) << "the game was not kept";
  const std::vector<std::string> lines =
      PanelLines(kept->back(), Summarize(*kept, LocalStampAt(std::chrono::system_clock::now()).date));
  EXPECT_EQ(lines[3], "Most levels in a game: 2 (2026-12-30)");
  EXPECT_EQ(lines[4], "Quickest solve: 75.50% of the clock left (2026-12-30)");
  CommandStrip strip;
  strip.Layout(1600, 960, PicturePlace(1600, 960, PixelFill::Sharp));
  strip.OfferRecords(lines);
  ASSERT_TRUE(strip.Beside());
  const PixelRect panel = strip.RecordsPanel();
  ASSERT_GE(panel.x, 1440) << "the panel covers the picture";
  EXPECT_TRUE(LookUntil(
      win, 10s, [&](const Shot& s) { return Shows(s, strip, strip.Area()); }, [] {}))
      << "no records panel beside the closing screen";

  // F9 puts it away: the strip is back, with Records in it.
  Key(win, "F9");
  strip.ToggleRecords();
  EXPECT_TRUE(LookUntil(
      win, 10s, [&](const Shot& s) { return Shows(s, strip, strip.Area()); }, [] {}))
      << "F9 did not put the panel away";
  // A click on Records brings it back, one on Close puts it away again.
  ClickAt(win, strip.RecordsButton());
  strip.ToggleRecords();
  EXPECT_TRUE(LookUntil(
      win, 10s, [&](const Shot& s) { return Shows(s, strip, strip.Area()); }, [] {}))
      << "Records did not bring the panel back";
  ClickAt(win, strip.RecordsClose());
  strip.ToggleRecords();
  EXPECT_TRUE(LookUntil(
      win, 10s, [&](const Shot& s) { return Shows(s, strip, strip.Area()); }, [] {}))
      << "Close did not put the panel away";
  // None of it ended the closing screen; any other key does, as ever.
  ASSERT_TRUE(game_->Running());
  Key(win, "space");
  EXPECT_TRUE(ExitedWithZero(game_->Wait(10s)));
  EXPECT_EQ(GameStderr(), "");
}

}  // namespace
}  // namespace pipelink::e2e
