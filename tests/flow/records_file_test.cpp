#include "flow/records_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/command_line.h"
#include "platform/pc_keys.h"
#include "support/scratch_folder.h"
#include "support/test_support.h"
#include "support/time_zone.h"

namespace pipelink {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

GameRecord SomeGame(int n) {
  GameRecord r;
  r.started = *ParseIsoStamp("2026-12-31T10:00:00+01:00");
  r.seed = static_cast<std::uint64_t>(n);
  r.levels_reached = 1;
  r.levels = {{LevelEnd::Quit, 0}};
  return r;
}

TEST(RecordsPath, XdgDataHomeWhenAbsoluteElseTheHomesShare) {
  EXPECT_EQ(RecordsPath("/data", "/home/p"), "/data/pipelink/records");
  EXPECT_EQ(RecordsPath(nullptr, "/home/p"), "/home/p/.local/share/pipelink/records");
  EXPECT_EQ(RecordsPath("", "/home/p"), "/home/p/.local/share/pipelink/records");
  EXPECT_EQ(RecordsPath("relative/data", "/home/p"), "/home/p/.local/share/pipelink/records");
  EXPECT_EQ(RecordsPath(nullptr, nullptr), "");
  EXPECT_EQ(RecordsPath("", ""), "");
}

TEST(RecordsPath, OnWindowsTheUsersLocalApplicationData) {
  const struct {
    const char* local;
    std::string path;
  } table[] = {
      {"C:\\Users\\p\\AppData\\Local", "C:\\Users\\p\\AppData\\Local\\Pipelink\\records"},
      {"C:\\Users\\p\\AppData\\Local\\", "C:\\Users\\p\\AppData\\Local\\Pipelink\\records"},
      {"d:/profiles/p", "d:/profiles/p\\Pipelink\\records"},
      {"C:\\", "C:\\Pipelink\\records"},
      {"\\\\server\\home\\p", "\\\\server\\home\\p\\Pipelink\\records"},
      {"C:\\Users\\J\xc3\xb6rg\\AppData\\Local", "C:\\Users\\J\xc3\xb6rg\\AppData\\Local\\Pipelink\\records"},
      // Not a whole path: no records rather than records somewhere unknown.
      {nullptr, ""},
      {"", ""},
      {"AppData\\Local", ""},
      {"C:AppData", ""},
      {"\\Users", ""},
      {"\\\\\\x", ""},
  };
  for (const auto& t : table)
    EXPECT_EQ(WindowsRecordsPath(t.local), t.path) << (t.local ? t.local : "(unset)");
}

TEST(RecordsFile, KeptAcrossRestartsInAFolderMadeForThem) {
  test::ScratchFolder scratch;
  const std::string path = scratch / "share/pipelink/records";
  std::string note;
  for (int n = 1; n <= 3; ++n) {
    RecordsFile file(path);  // a new program each time
    ASSERT_TRUE(file.Add(SomeGame(n), note)) << note;
    EXPECT_EQ(note, "");
  }
  RecordsFile file(path);
  const auto kept = file.Load(note);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 3u);
  EXPECT_EQ((*kept)[2].seed, 3u);
  // Nothing of the writing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "share/pipelink"), fs::directory_iterator()), 1);
}

TEST(RecordsFile, ADamagedOrForeignFileIsSetAsideNeverWrittenOver) {
  test::ScratchFolder scratch;
  const std::string path = scratch / "records";
  const std::string damaged[] = {"not ours\n", RecordsText({SomeGame(1)}).substr(0, 40)};
  for (int i = 0; i < 2; ++i) {
    std::ofstream(path) << damaged[i];
    RecordsFile file(path);
    std::string note;
    const auto kept = file.Load(note);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->empty());
    const std::string aside = path + ".damaged-" + std::to_string(i + 1);
    EXPECT_EQ(note, "the records \"" + path + "\" are damaged or not Pipelink's: set aside as \"" + aside +
                        "\", new records begin");
    EXPECT_EQ(Contents(aside), damaged[i]);
    EXPECT_FALSE(fs::exists(path));
  }
  // A folder where the file should be cannot be read nor set aside... it is
  // set aside like a file, and nothing is written inside it.
  fs::create_directory(path);
  std::ofstream(path + "/mine") << "x";
  RecordsFile file(path);
  std::string note;
  ASSERT_TRUE(file.Add(SomeGame(9), note));
  EXPECT_EQ(Contents(path + ".damaged-3/mine"), "x");
  EXPECT_EQ(file.Load(note)->size(), 1u);
}

// A writer killed at any moment leaves the records it had or the ones it was
// writing, whole: the temporary file is renamed over them only once it is on
// the disk.
TEST(RecordsFile, AWriterKilledWhileWritingLeavesTheOldRecordsOrTheNew) {
  test::ScratchFolder scratch;
  const std::string path = scratch / "records";
  std::vector<GameRecord> many;
  for (int n = 0; n < 3000; ++n) many.push_back(SomeGame(n));  // about 300 KB, long enough to be cut
  std::string note;
  ASSERT_TRUE(RecordsFile(path).Save(many, note));
  std::size_t last = many.size();
  int cut_while_writing = 0;
  // Thirty rounds, and more while no kill has yet landed inside a write: on a
  // busy machine the moments fall where they will.
  for (int round = 0; round < 30 || (cut_while_writing == 0 && round < 300); ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordsFile file(path);
      std::string n;
      for (int i = 0;; ++i) file.Add(SomeGame(i), n);
    }
    // Every other round the writer first gets one write through, however
    // slow the machine; then it is killed somewhere inside a later one.
    if (round % 2 == 0)
      for (int waited = 0; waited < 30000; ++waited) {
        const auto now = ParseRecords(Contents(path));
        if (now && now->size() > last) break;
        usleep(1000);
      }
    usleep(static_cast<useconds_t>(round * 997 % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (const auto& e : fs::directory_iterator(scratch.path()))
      if (e.path().filename().string().starts_with("records.part-")) {
        ++cut_while_writing;
        fs::remove(e.path());
      }
    const auto kept = ParseRecords(Contents(path));
    ASSERT_TRUE(kept) << "round " << round;
    EXPECT_GE(kept->size(), last);
    last = kept->size();
  }
  EXPECT_GT(last, many.size());     // the writer got through some writes
  EXPECT_GT(cut_while_writing, 0);  // and was cut inside others
}

// The window's way of keeping records, on the headless machine: the game
// plays, its record is added, and a damaged file is set aside in one line
// while the game plays on.
class RecordedGame : public ::testing::Test {
 protected:
  // A game straight to the first level, solved by hints, the second given
  // up, Esc on the third, a key for the closing screen.
  std::vector<std::string> Play(std::uint64_t seed) {
    HeadlessPlatform sys(seed);
    sys.SetInstantDrawing(true);
    for (int i = 0; i < 200; ++i) sys.AddPlainKey(3000 + i * 60, 'a');
    sys.AddExtendedKey(45000, pc::kF1);
    sys.AddPlainKey(60000, pc::kEsc);
    sys.AddPlainKey(70000, 'x');
    RecordsFile file(path);
    EXPECT_EQ(PlayRecordedGame(sys, Intro::Skipped, file, *ParseIsoStamp("2026-12-31T10:00:00+01:00"),
                               CivilDate{2026, 12, 31}),
              kExitOk);
    shown = sys.RecordsShown();
    return sys.Console();
  }
  test::ScratchFolder scratch;
  std::vector<std::vector<std::string>> shown;  // the records panels handed to the machine
  const std::string path = scratch / "pipelink/records";
};

TEST_F(RecordedGame, EachFinishedGameIsAddedAndSurvivesARestart) {
  EXPECT_EQ(Play(3), std::vector<std::string>{});
  EXPECT_EQ(Play(3), std::vector<std::string>{});
  const auto kept = ParseRecords(Contents(path));
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 2u);
  const GameRecord& r = (*kept)[1];
  SCOPED_TRACE(RecordsText(*kept));
  EXPECT_EQ(r.day, (CivilDate{2026, 12, 31}));
  EXPECT_EQ(r.seed, 3u);
  ASSERT_GE(r.levels.size(), 3u);
  EXPECT_EQ(r.levels[0].end, LevelEnd::Solved);
  EXPECT_GT(r.hints, 0);
  EXPECT_EQ(r.levels.back().end, LevelEnd::Quit);
  EXPECT_EQ(r.levels[r.levels.size() - 2].end, LevelEnd::GivenUp);
  EXPECT_EQ(r.levels_reached, static_cast<int>(r.levels.size()));
}

TEST_F(RecordedGame, ADamagedFileIsSetAsideInOneLineAndTheGamePlays) {
  fs::create_directories(scratch / "pipelink");
  std::ofstream(path) << "\x89PNG\r\n";
  const std::vector<std::string> console = Play(3);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0], "pipelink: the records \"" + path +
                            "\" are damaged or not Pipelink's: set aside as \"" + path +
                            ".damaged-1\", new records begin");
  EXPECT_EQ(Contents(path + ".damaged-1"), "\x89PNG\r\n");
  const auto kept = ParseRecords(Contents(path));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 1u);
}

TEST_F(RecordedGame, TheClosingScreenIsHandedThePanelOfTheRecordsWithThisGame) {
  fs::create_directories(scratch / "pipelink");
  std::ofstream(path)
      << "pipelink records 1\n"
         "game 2026-12-29T21:00:00+01:00 day 2026-12-29 seed 20261229 reached 1 hints 0 levels L\n"
         "game 2026-12-30T09:00:00+01:00 day 2026-12-30 seed 20261230 reached 6 hints 2 levels "
         "S90.00 S10.00 S20.00 S30.00 S40.00 Q\n"
         "end 2\n";
  EXPECT_EQ(Play(3), std::vector<std::string>{});
  const auto kept = ParseRecords(Contents(path));
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 3u);
  const GameRecord& game = kept->back();
  const std::string solved =
      std::to_string(game.LevelsSolved()) + (game.LevelsSolved() == 1 ? " level" : " levels");
  const std::string hints = std::to_string(game.hints) + (game.hints == 1 ? " hint" : " hints");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            (std::vector<std::string>{
                "This game: " + solved + " solved of " + std::to_string(game.levels_reached) + ", " + hints,
                "Today: " + solved + " solved, " + hints,
                "Streak: 3 days (longest 3 days)",
                "Most levels in a game: 5 (2026-12-30)",
                "Quickest solve: 90.00% of the clock left (2026-12-30)",
            }));
}

TEST_F(RecordedGame, AFileThatCannotBeWrittenStillGivesThePanelThisGame) {
  // A file where the records' folder would be: there are no records to
  // read and none can be written, and the panel tells of this game alone.
  std::ofstream(scratch / "pipelink") << "not a folder";
  const std::vector<std::string> console = Play(3);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_TRUE(console[0].starts_with("pipelink: cannot write the records")) << console[0];
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].size(), 5u);
  EXPECT_TRUE(shown[0][0].starts_with("This game: ")) << shown[0][0];
  EXPECT_EQ(shown[0][2], "Streak: 1 day (longest 1 day)");
}

TEST(RecordedGameAtOnce, AGameEndedAtOnceIsKeptButHasNoPanel) {
  test::ScratchFolder scratch;
  const std::string path = scratch / "pipelink/records";
  HeadlessPlatform sys(3);
  sys.SetInstantDrawing(true);
  sys.AddPlainKey(3000, 'a');
  // The window closed during the level.
  sys.At(8000, [] { throw ProgramExit{0}; });
  sys.SetUntil(30000);
  sys.SetEndWhenScriptUsedUp(false);
  RecordsFile file(path);
  EXPECT_EQ(
      PlayRecordedGame(sys, Intro::Skipped, file, *ParseIsoStamp("2026-12-31T10:00:00+01:00"), std::nullopt),
      0);
  const auto kept = ParseRecords(Contents(path));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 1u);
  EXPECT_TRUE(sys.RecordsShown().empty());
}

}  // namespace
}  // namespace pipelink
