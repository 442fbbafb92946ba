// The game's command line, in the language of platform/command_line.h. No
// SDL here, so the whole of it can be tried without a window.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/calendar.h"
#include "platform/command_line.h"
#include "platform/picture.h"
#include "platform/window_options.h"

namespace pipelink {

// What the game's command line asks for; each option sets its part here.
struct CommandLine {
  Asked action = Asked::kRun;
  // What the machine starts with: full screen, --scale, --seed (seeded),
  // --instant-drawing.
  WindowOptions options;
  std::optional<PixelFill> pixels;    // how a free size is filled, as --pixels said
  bool skip_intro = false;            // straight to the first level
  std::optional<std::string> record;  // the recording's file, written as the game goes
  std::optional<std::string> watch;   // a recording's file or watch link, played back
  // --daily: the day's boards; of this date, or of today when none is given.
  bool daily = false;
  std::optional<CivilDate> daily_date;
  bool records = false;  // --records: print the player's records and end
  std::string error;     // kBadUsage: what was wrong, naming the argument

  Intro IntroAsked() const { return skip_intro ? Intro::Skipped : Intro::Shown; }
};

// args without the program name. Read left to right: the first fault, or
// the first --help or --version, decides; the last of --fullscreen and
// --window counts.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// How the window fills a size nobody chose (a larger window, full screen):
// as --pixels says; without it, whole factors after --scale, else sharp.
PixelFill FillOf(const CommandLine& cl);

// The game's options and help.
const Program<CommandLine>& GameProgram();
// "pipelink 1.0.0" and the copyright.
std::string VersionText();
std::string HelpText();

// What the program says without opening a window: --help and --version on
// out (exit 0), a bad command line as one line naming the fault and the hint
// on err (exit 2). nullopt when the game is to run.
std::optional<int> AnswerWithoutWindow(const CommandLine& cl, std::ostream& out, std::ostream& err);
std::optional<Answer> AnswerWithoutWindow(const CommandLine& cl);

}  // namespace pipelink
