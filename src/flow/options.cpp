#include "flow/options.h"

#include <string_view>

#include "flow/daily.h"
#include "platform/flag_value.h"
#include "platform/numeric.h"

namespace pipelink {

namespace {

using Set = std::string (*)(std::string_view name, std::string_view value, CommandLine& into);

Option<CommandLine> Flag(std::string name, std::string help, Set set) {
  return {{std::move(name), "", std::move(help)}, set};
}

const std::string kBothChoose = "--seed and --daily both choose the boards: give one of them";

}  // namespace

const Program<CommandLine>& GameProgram() {
  static const Program<CommandLine> program{
      "pipelink",
      "A puzzle of pipes against the clock: turn the linked pieces until one pipe leads from the "
      "entry out through the exit.",
      {
          Flag("--fullscreen", "start full screen (Alt+Enter switches while playing)",
               [](std::string_view, std::string_view v, CommandLine& cl) {
                 cl.options.fullscreen = FlagOn(v);
                 return std::string();
               }),
          Flag("--window", "start in a window (the default)",
               [](std::string_view, std::string_view v, CommandLine& cl) {
                 cl.options.fullscreen = !FlagOn(v);
                 return std::string();
               }),
          {{"--scale", "N",
            "show the 640x480 screen N times as large, N from 1 to " + std::to_string(kLargestScale) +
                " (default: the largest whole factor that fits)"},
           [](std::string_view name, std::string_view v, CommandLine& cl) {
             int n = 0;
             if (!ParseWhole(v, n) || n < 1 || n > kLargestScale)
               return InvalidValue(name, v, "a whole number from 1 to " + std::to_string(kLargestScale));
             cl.options.scale = n;
             return std::string();
           }},
          {{"--pixels", "HOW",
            "fill a larger window or the full screen: whole (by whole factors) or sharp (as large as "
            "fits, each pixel a sharp block; the default, except after --scale)"},
           [](std::string_view name, std::string_view v, CommandLine& cl) {
             if (v == "whole") {
               cl.pixels = PixelFill::Whole;
             } else if (v == "sharp") {
               cl.pixels = PixelFill::Sharp;
             } else {
               return InvalidValue(name, v, "whole or sharp");
             }
             return std::string();
           }},
          {{"--seed", "N",
            "a reproducible run: the same N gives the same boards (default: a seed from the clock)"},
           [](std::string_view name, std::string_view v, CommandLine& cl) {
             std::uint64_t n = 0;
             if (!ReadSeed(v, n)) return InvalidValue(name, v, SeedValues());
             if (cl.daily) return kBothChoose;
             cl.options.seeded = true;
             cl.options.seed = n;
             return std::string();
           }},
          {{"--daily", "DATE",
            "play the day's boards, the same for everyone: of DATE (YYYY-MM-DD, from 2026-01-01 to "
            "9999-12-31) or of today by the local clock",
            true},
           [](std::string_view name, std::string_view v, CommandLine& cl) {
             if (cl.options.seeded) return kBothChoose;
             cl.daily = true;
             cl.daily_date.reset();
             if (!v.empty()) {
               cl.daily_date = DayOfBoards(v);
               if (!cl.daily_date) return InvalidValue(name, v, kDayExpected);
             }
             return std::string();
           }},
          Flag("--records", "print the records of your games (the bests, the streak of days) and exit",
               [](std::string_view, std::string_view v, CommandLine& cl) {
                 cl.records = FlagOn(v);
                 return std::string();
               }),
          Flag("--skip-intro", "go straight to the first level, without the title and the letter",
               [](std::string_view, std::string_view v, CommandLine& cl) {
                 cl.skip_intro = FlagOn(v);
                 return std::string();
               }),
          Flag("--instant-drawing", "draw every picture at once, without the drawing time",
               [](std::string_view, std::string_view v, CommandLine& cl) {
                 cl.options.instant_drawing = FlagOn(v);
                 return std::string();
               }),
          {{"--record", "FILE",
            "record the game into FILE (a .pipelink file), saved whole as each level starts and at the end"},
           [](std::string_view name, std::string_view v, CommandLine& cl) {
             if (v.empty()) return InvalidValue(name, v, "a file name");
             cl.record = std::string(v);
             return std::string();
           }},
          {{"--watch", "FILE_OR_LINK",
            "play a recorded game back (a .pipelink file, or a watch link), then play on from its end"},
           [](std::string_view name, std::string_view v, CommandLine& cl) {
             if (v.empty()) return InvalidValue(name, v, "a file name or a watch link");
             cl.watch = std::string(v);
             return std::string();
           }},
      },
      "Keys: F, D, S turn the link under the cursor; the arrow keys move the cursor; a, A, r give "
      "hints; + and - zoom; F1 gives up the level; F8 switches the sound; Esc ends the game. The "
      "manual page pipelink(6) tells the rest.",
  };
  return program;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  const Reading r = ReadCommandLine(GameProgram(), args, cl);
  cl.action = r.asked;
  cl.error = r.fault;
  return cl;
}

PixelFill FillOf(const CommandLine& cl) {
  if (cl.pixels) return *cl.pixels;
  return cl.options.scale > 0 ? PixelFill::Whole : PixelFill::Sharp;
}

std::string VersionText() { return ProgramVersion(GameProgram().name); }

std::string HelpText() { return ProgramHelp(GameProgram()); }

std::optional<int> AnswerWithoutWindow(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  return AnswerWithoutRunning(GameProgram(), {cl.action, cl.error}, out, err);
}

std::optional<Answer> AnswerWithoutWindow(const CommandLine& cl) {
  return AnswerOf(TextOf(GameProgram()), {cl.action, cl.error});
}

}  // namespace pipelink
