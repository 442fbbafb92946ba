#include "flow/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace pipelink {
namespace {

struct Good {
  std::vector<std::string> args;
  bool fullscreen;
  int scale;
  std::optional<std::uint64_t> seed;
  bool instant;
};

TEST(CommandLine, GoodCommandLinesSetTheOptions) {
  const std::vector<Good> table = {
      {{}, false, 0, std::nullopt, false},
      {{"--fullscreen"}, true, 0, std::nullopt, false},
      {{"--window"}, false, 0, std::nullopt, false},
      {{"--fullscreen", "--window"}, false, 0, std::nullopt, false},
      {{"--window", "--fullscreen"}, true, 0, std::nullopt, false},
      {{"--scale", "3"}, false, 3, std::nullopt, false},
      {{"--scale=1"}, false, 1, std::nullopt, false},
      {{"--scale=16"}, false, 16, std::nullopt, false},
      {{"--scale", "2", "--scale", "4"}, false, 4, std::nullopt, false},
      {{"--seed", "0"}, false, 0, 0, false},
      {{"--seed=42"}, false, 0, 42, false},
      {{"--seed", "18446744073709551615"}, false, 0, 18446744073709551615u, false},
      {{"--instant-drawing"}, false, 0, std::nullopt, true},
      {{"--seed", "7", "--fullscreen", "--instant-drawing", "--scale=2"}, true, 2, 7, true},
      {{"--fullscreen", "--"}, true, 0, std::nullopt, false},
  };
  for (const Good& g : table) {
    std::string line;
    for (const auto& a : g.args) line += a + " ";
    const CommandLine cl = ParseCommandLine(g.args);
    EXPECT_EQ(cl.action, Asked::kRun) << line << cl.error;
    EXPECT_EQ(cl.options.fullscreen, g.fullscreen) << line;
    EXPECT_EQ(cl.options.scale, g.scale) << line;
    EXPECT_EQ(cl.options.seeded ? std::optional(cl.options.seed) : std::nullopt, g.seed) << line;
    EXPECT_EQ(cl.options.instant_drawing, g.instant) << line;
    EXPECT_FALSE(cl.skip_intro) << line;
  }
  EXPECT_TRUE(ParseCommandLine({"--skip-intro"}).skip_intro);
  EXPECT_TRUE(ParseCommandLine({"--seed=3", "--skip-intro", "--window"}).skip_intro);
  // A flag turned off is as if it were not given, and the last word counts.
  for (const char* off : {"--skip-intro=0", "--skip-intro=no", "--skip-intro=false"}) {
    EXPECT_FALSE(ParseCommandLine({off}).skip_intro) << off;
    EXPECT_FALSE(ParseCommandLine({"--skip-intro", off}).skip_intro) << off;
    EXPECT_EQ(ParseCommandLine({off}).action, Asked::kRun) << off;
  }
  EXPECT_TRUE(ParseCommandLine({"--skip-intro=0", "--skip-intro="}).skip_intro);
  EXPECT_FALSE(ParseCommandLine({"--instant-drawing", "--instant-drawing=false"}).options.instant_drawing);
  EXPECT_FALSE(ParseCommandLine({"--fullscreen", "--fullscreen=no"}).options.fullscreen);
  EXPECT_TRUE(ParseCommandLine({"--window=no"}).options.fullscreen);
  EXPECT_FALSE(ParseCommandLine({"--records=0"}).records);
}

TEST(CommandLine, PixelsChoosesHowAFreeSizeIsFilled) {
  struct Case {
    std::vector<std::string> args;
    PixelFill fill;
  };
  const Case table[] = {
      {{}, PixelFill::Sharp},
      {{"--pixels", "sharp"}, PixelFill::Sharp},
      {{"--pixels=whole"}, PixelFill::Whole},
      // A whole factor asked for keeps to whole factors, unless told otherwise.
      {{"--scale", "2"}, PixelFill::Whole},
      {{"--scale", "2", "--pixels", "sharp"}, PixelFill::Sharp},
      {{"--pixels", "sharp", "--scale", "2"}, PixelFill::Sharp},
      {{"--pixels", "whole", "--pixels", "sharp"}, PixelFill::Sharp},
  };
  for (const Case& c : table) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const CommandLine cl = ParseCommandLine(c.args);
    ASSERT_EQ(cl.action, Asked::kRun) << line << cl.error;
    EXPECT_EQ(FillOf(cl), c.fill) << line;
  }
}

struct Bad {
  std::vector<std::string> args;
  std::string line;  // what stderr's first line says
};

TEST(CommandLine, EachBadOneIsNamedInOneLineWithTheHintAndExitsTwo) {
  const std::vector<Bad> table = {
      {{"--fulscreen"}, "pipelink: unrecognized option \"--fulscreen\""},
      {{"-f"}, "pipelink: unrecognized option \"-f\""},
      {{"--colour=red"}, "pipelink: unrecognized option \"--colour\""},
      {{"--scale"}, "pipelink: option --scale needs a value"},
      {{"--seed"}, "pipelink: option --seed needs a value"},
      {{"--scale", "--fullscreen"}, "pipelink: option --scale needs a value"},
      {{"--scale", "two"}, "pipelink: invalid --scale \"two\": expected a whole number from 1 to 16"},
      {{"--scale=2.5"}, "pipelink: invalid --scale \"2.5\": expected a whole number from 1 to 16"},
      {{"--scale="}, "pipelink: invalid --scale \"\": expected a whole number from 1 to 16"},
      {{"--scale", "0"}, "pipelink: invalid --scale \"0\": expected a whole number from 1 to 16"},
      {{"--scale", "17"}, "pipelink: invalid --scale \"17\": expected a whole number from 1 to 16"},
      {{"--scale", "-1"}, "pipelink: invalid --scale \"-1\": expected a whole number from 1 to 16"},
      {{"--pixels", "smooth"}, "pipelink: invalid --pixels \"smooth\": expected whole or sharp"},
      {{"--pixels", "Whole"}, "pipelink: invalid --pixels \"Whole\": expected whole or sharp"},
      {{"--pixels"}, "pipelink: option --pixels needs a value"},
      {{"--scale", "99999999999"},
       "pipelink: invalid --scale \"99999999999\": expected a whole number from 1 to 16"},
      {{"--seed", "-1"},
       "pipelink: invalid --seed \"-1\": expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"},
       "pipelink: invalid --seed \"18446744073709551616\": expected a whole number from 0 to "
       "18446744073709551615"},
      {{"--seed", "0x10"},
       "pipelink: invalid --seed \"0x10\": expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", " 5"},
       "pipelink: invalid --seed \" 5\": expected a whole number from 0 to 18446744073709551615"},
      {{"--fullscreen=yes"},
       "pipelink: invalid --fullscreen \"yes\": expected no value, or 0, no or false to leave it off"},
      {{"--help=all"}, "pipelink: option --help takes no value"},
      {{"level3"}, "pipelink: unexpected argument \"level3\""},
      {{"--fullscreen", "-"}, "pipelink: unexpected argument \"-\""},
      {{"--", "--fullscreen"}, "pipelink: unexpected argument \"--fullscreen\""},
      // The first fault is the one named, even before a --help.
      {{"--bogus", "--help"}, "pipelink: unrecognized option \"--bogus\""},
      {{"--scale", "0", "--nonsense"},
       "pipelink: invalid --scale \"0\": expected a whole number from 1 to 16"},
  };
  for (const Bad& b : table) {
    const CommandLine cl = ParseCommandLine(b.args);
    std::ostringstream out, err;
    EXPECT_EQ(AnswerWithoutWindow(cl, out, err), std::optional<int>(2)) << b.line;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), b.line + "\nTry 'pipelink --help' for more information.\n");
  }
}

TEST(CommandLine, HelpAndVersionAnswerOnStdoutAndExitZero) {
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } table[] = {
      {{"--help"}, "Usage: pipelink [OPTION]..."},
      {{"-h"}, "Usage: pipelink [OPTION]..."},
      {{"--fullscreen", "--help", "--bogus"}, "Usage: pipelink [OPTION]..."},
      {{"--version"}, "pipelink X.Y.Z"},
      {{"--version", "--help"}, "pipelink X.Y.Z"},
  };
  for (const auto& t : table) {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerWithoutWindow(ParseCommandLine(t.args), out, err), std::optional<int>(0));
    // The version itself is the project's, kept in CMakeLists.txt.
    std::string first = out.str().substr(0, out.str().find('\n'));
    if (first.starts_with("pipelink ") && first.size() > 9 &&
        first.find_first_not_of("0123456789.", 9) == std::string::npos &&
        std::count(first.begin(), first.end(), '.') == 2)
      first = "pipelink X.Y.Z";
    EXPECT_EQ(first, t.first_line);
    EXPECT_EQ(err.str(), "");
  }
  // Every option is told of in the help.
  for (const char* option : {"--fullscreen", "--window", "--scale N", "--pixels HOW", "--seed N",
                             "--skip-intro", "--instant-drawing", "--help", "--version"})
    EXPECT_NE(HelpText().find(option), std::string::npos) << option;
  EXPECT_NE(VersionText().find("Copyright (c) 2026 the Pipelink developers"), std::string::npos);
}

TEST(CommandLine, APlayableLineAsksForTheWindow) {
  std::ostringstream out, err;
  EXPECT_EQ(AnswerWithoutWindow(ParseCommandLine({"--scale", "2"}), out, err), std::nullopt);
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST(CommandLine, TheHelpFitsAnEightyColumnTerminal) {
  std::istringstream lines(HelpText());
  int n = 0;
  for (std::string line; std::getline(lines, line); ++n) EXPECT_LE(line.size(), kHelpWidth) << line;
  EXPECT_GT(n, 10);
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

TEST(CommandLine, DailyTakesADateOrNoneAndNeverASeedBeside) {
  struct Case {
    std::vector<std::string> args;
    std::optional<CivilDate> date;
  };
  const Case good[] = {
      {{"--daily"}, std::nullopt},
      {{"--daily", "2026-12-31"}, CivilDate{2026, 12, 31}},
      {{"--daily=9999-12-31"}, CivilDate{9999, 12, 31}},
      {{"--daily", "--skip-intro"}, std::nullopt},
      {{"--daily", "2026-01-01", "--daily"}, std::nullopt},
  };
  for (const Case& c : good) {
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.action, Asked::kRun) << c.args[0] << cl.error;
    EXPECT_TRUE(cl.daily);
    EXPECT_EQ(cl.daily_date, c.date);
  }
  EXPECT_TRUE(ParseCommandLine({"--daily", "--skip-intro"}).skip_intro);
  EXPECT_TRUE(ParseCommandLine({"--records"}).records);
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--daily", "2025-12-31"},
                                              {"--daily", "2026-02-29"},
                                              {"--daily", "x"},
                                              {"--seed", "1", "--daily"},
                                              {"--daily", "--seed", "1"},
                                              {"--records=1"}})
    EXPECT_EQ(ParseCommandLine(bad).action, Asked::kBadUsage) << bad[0] << " " << bad[1];
}

}  // namespace
}  // namespace pipelink
