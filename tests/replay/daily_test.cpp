// The day's boards through the replay tool: a date stands for a seed, and the
// day left out is today by the local clock.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "replay.h"
#include "support/scratch_folder.h"
#include "support/time_zone.h"

namespace pipelink {
namespace {

// Each run gets its own moment as the clock, so what counts as today depends on that moment and
// the time zone the test sets, not on the day the tests run.
class DailyReplay : public ::testing::Test {
 protected:
  struct Run {
    int code;
    std::string out, err;
    // Stays null when the run wrote no dump. Two such runs would compare equal, so a test checks
    // the exit code before it compares boards.
    nlohmann::json first_board;
  };
  Run Daily(std::vector<std::string> day, std::chrono::system_clock::time_point now) {
    const std::string dump = scratch / "board.json";
    std::vector<std::string> args = {"--daily"};
    args.insert(args.end(), day.begin(), day.end());
    // The dump is taken at 3000 ms, the moment the run ends; by then the run must have reached a
    // level, which the phase check below confirms.
    args.insert(args.end(),
                {"--skip-intro", "--instant-drawing", "--until", "3000", "--dump", "3000:" + dump});
    std::ostringstream out, err;
    // Braces evaluate their items left to right, so RunReplay has filled both streams before their
    // text is copied.
    Run r{RunReplay(args, out, err, now), out.str(), err.str(), {}};
    if (std::ifstream in(dump); in) {
      const nlohmann::json j = nlohmann::json::parse(in);
      EXPECT_EQ(j["phase"], "level");
      // Only the parts that describe the board are kept, so nothing else in the dump can make two
      // runs differ.
      r.first_board = {{"Transposed", j["Transposed"]}, {"board", j["board"]}};
    }
    // All runs of a test share this path; a board left behind would pass for the result of a later
    // run that wrote none.
    std::filesystem::remove(dump);
    return r;
  }
  test::ScratchFolder scratch;
};

TEST_F(DailyReplay, EachDayHasItsOwnBoardsAndSaysItsSeed) {
  test::TimeZone zone("Europe/Berlin");
  const auto now = test::LocalMoment(2026, 6, 1, 12, 0);
  // Neighbouring days across a year's end, both later than the clock's day. The seed is the date's
  // digits read as one number: 2026-12-31 gives 20261231.
  const Run last = Daily({"2026-12-31"}, now), first = Daily({"2027-01-01"}, now);
  ASSERT_EQ(last.code, kExitOk) << last.err;
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(last.out, "Board of 2026-12-31: seed 20261231\n");
  EXPECT_EQ(first.out, "Board of 2027-01-01: seed 20270101\n");
  EXPECT_NE(last.first_board, first.first_board);

  // The same boards as the seed the line gives.
  const std::string dump = scratch / "seed.json";
  std::ostringstream out, err;
  ASSERT_EQ(RunReplay({"--seed", "20261231", "--skip-intro", "--instant-drawing", "--until", "3000", "--dump",
                       "3000:" + dump},
                      out, err),
            kExitOk);
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(last.first_board, (nlohmann::json{{"Transposed", j["Transposed"]}, {"board", j["board"]}}));
}

// Half past midnight on New Year's Day in Berlin is still the old year in
// UTC: --daily alone plays the Berlin date's boards.
TEST_F(DailyReplay, WithoutADateTodayIsTheLocalOne) {
  test::TimeZone zone("Europe/Berlin");
  const Run today = Daily({}, test::LocalMoment(2027, 1, 1, 0, 30));
  ASSERT_EQ(today.code, kExitOk) << today.err;
  EXPECT_EQ(today.out, "Board of 2027-01-01: seed 20270101\n");
  // The clock stands at another day here, so the boards can match only if the given date decides.
  EXPECT_EQ(today.first_board, Daily({"2027-01-01"}, test::LocalMoment(2026, 3, 3, 3, 3)).first_board);
  // The next argument is an option, not the date.
  std::ostringstream out, err;
  EXPECT_EQ(RunReplay({"--daily", "--until", "10"}, out, err, test::LocalMoment(2026, 12, 31, 23, 59)),
            kExitOk);
  EXPECT_EQ(out.str(), "Board of 2026-12-31: seed 20261231\n");
}

TEST_F(DailyReplay, ADayWithoutBoardsIsRefusedInOneLine) {
  test::TimeZone zone("UTC");
  const auto now = test::LocalMoment(2026, 6, 1, 12, 0);
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::string expected = ": expected a date YYYY-MM-DD from 2026-01-01 to 9999-12-31";
  // In turn: the day before the first, a five-digit year, 29 February in a common year, no date at
  // all, and two options that each pick the seed.
  const Case table[] = {
      {{"--daily", "2025-12-31"}, "pipelink-replay: invalid --daily \"2025-12-31\"" + expected},
      {{"--daily=10000-01-01"}, "pipelink-replay: invalid --daily \"10000-01-01\"" + expected},
      {{"--daily", "2026-02-29"}, "pipelink-replay: invalid --daily \"2026-02-29\"" + expected},
      {{"--daily", "tomorrow"}, "pipelink-replay: invalid --daily \"tomorrow\"" + expected},
      {{"--daily", "--seed", "3"},
       "pipelink-replay: --seed and --daily both choose the boards: give one of them"},
  };
  for (const Case& c : table) {
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(c.args, out, err, now), kExitUsage) << c.line;
    // Only the first line is compared, so more text may follow it; without a newline, the whole
    // text is.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.line);
    EXPECT_EQ(out.str(), "");
  }
  // A clock far behind: today has no boards.
  std::ostringstream out, err;
  EXPECT_EQ(RunReplay({"--daily"}, out, err, test::LocalMoment(2025, 6, 1, 12, 0)), kExitUsage);
  // Here the whole error text must match, so nothing may follow the line.
  EXPECT_EQ(
      err.str(),
      "pipelink-replay: the local clock says today is 2025-06-01, a day without boards: expected a date "
      "YYYY-MM-DD from 2026-01-01 to 9999-12-31\n");
}

}  // namespace
}  // namespace pipelink
