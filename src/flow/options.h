// The game's command line, in the language of platform/command_line.h. No
// SDL here, so the whole of it can be tried without a window.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/command_line.h"
#include "platform/window_options.h"

namespace pipelink {

// What the game's command line asks for; each option sets its part here.
struct CommandLine {
  Asked action = Asked::kRun;
  WindowOptions options;    // what the machine starts with
  bool skip_intro = false;  // straight to the first level
  std::string error;        // kBadUsage: what was wrong, naming the argument

  Intro IntroAsked() const { return skip_intro ? Intro::Skipped : Intro::Shown; }
};

// args without the program name. Read left to right: the first fault, or
// the first --help or --version, decides; the last of --fullscreen and
// --window counts.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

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
