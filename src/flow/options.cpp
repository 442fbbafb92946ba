#include "flow/options.h"

#include <limits>
#include <string_view>

#include "flow/daily.h"
#include "platform/numeric.h"

namespace pipelink {

namespace {

const std::string kSeedRange = "0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max());

}  // namespace

const ProgramSpec& GameProgram() {
  static const ProgramSpec program{
      "pipelink",
      "A puzzle of pipes against the clock: turn the linked pieces until one pipe leads from the "
      "entry out through the exit.",
      {
          {"--fullscreen", "", "start full screen (Alt+Enter switches while playing)"},
          {"--window", "", "start in a window (the default)"},
          {"--scale", "N",
           "show the 640x480 screen N times as large, N from 1 to " + std::to_string(kLargestScale) +
               " (default: the largest whole factor that fits)"},
          {"--pixels", "HOW",
           "fill a larger window or the full screen: whole (by whole factors) or sharp (as large as "
           "fits, each pixel a sharp block; the default, except after --scale)"},
          {"--seed", "N",
           "a reproducible run: the same N gives the same boards (default: a seed from the clock)"},
          {"--daily", "DATE",
           "play the day's boards, the same for everyone: of DATE (YYYY-MM-DD, from 2026-01-01 to "
           "9999-12-31) or of today by the local clock",
           true},
          {"--records", "", "print the records of your games (the bests, the streak of days) and exit"},
          {"--skip-intro", "", "go straight to the first level, without the title and the letter"},
          {"--instant-drawing", "", "draw every picture at once, without the drawing time"},
          {"--record", "FILE",
           "record the game into FILE (a .pipelink file), saved whole as each level starts and at the end"},
          {"--watch", "FILE_OR_LINK",
           "play a recorded game back (a .pipelink file, or a watch link), then play on from its end"},
      },
      "Keys: F, D, S turn the link under the cursor; the arrow keys move the cursor; a, A, r give "
      "hints; + and - zoom; F1 gives up the level; F8 switches the sound; Esc ends the game. The "
      "manual page pipelink(6) tells the rest.",
  };
  return program;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  const Reading r = ReadCommandLine(GameProgram(), args, [&](const OptionSpec& o, std::string_view v) {
    const std::string_view name = o.name;
    if (name == "--fullscreen") {
      cl.fullscreen = true;
    } else if (name == "--window") {
      cl.fullscreen = false;
    } else if (name == "--skip-intro") {
      cl.skip_intro = true;
    } else if (name == "--instant-drawing") {
      cl.instant_drawing = true;
    } else if (name == "--scale") {
      int n = 0;
      if (!ParseWhole(v, n) || n < 1 || n > kLargestScale)
        return InvalidValue(name, v, "a whole number from 1 to " + std::to_string(kLargestScale));
      cl.scale = n;
    } else if (name == "--pixels") {
      if (v == "whole") {
        cl.pixels = PixelFill::Whole;
      } else if (v == "sharp") {
        cl.pixels = PixelFill::Sharp;
      } else {
        return InvalidValue(name, v, "whole or sharp");
      }
    } else if (name == "--record" || name == "--watch") {
      if (v.empty())
        return InvalidValue(name, v, name == "--record" ? "a file name" : "a file name or a watch link");
      (name == "--record" ? cl.record : cl.watch) = std::string(v);
    } else if (name == "--seed") {
      std::uint64_t n = 0;
      if (!ParseWhole(v, n)) return InvalidValue(name, v, "a whole number from " + kSeedRange);
      if (cl.daily) return std::string("--seed and --daily both choose the boards: give one of them");
      cl.seed = n;
    } else if (name == "--daily") {
      if (cl.seed) return std::string("--seed and --daily both choose the boards: give one of them");
      cl.daily = true;
      cl.daily_date.reset();
      if (!v.empty()) {
        cl.daily_date = DayOfBoards(v);
        if (!cl.daily_date) return InvalidValue(name, v, kDayExpected);
      }
    } else if (name == "--records") {
      cl.records = true;
    }
    return std::string();
  });
  cl.action = r.asked;
  cl.error = r.fault;
  return cl;
}

PixelFill FillOf(const CommandLine& cl) {
  if (cl.pixels) return *cl.pixels;
  return cl.scale > 0 ? PixelFill::Whole : PixelFill::Sharp;
}

std::string VersionText() { return ProgramVersion(GameProgram().name); }

std::string HelpText() { return ProgramHelp(GameProgram()); }

std::optional<int> AnswerWithoutWindow(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  return AnswerWithoutRunning(GameProgram(), {cl.action, cl.error}, out, err);
}

}  // namespace pipelink
