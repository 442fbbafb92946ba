// The program's command line, read GNU style: long options, each value as
// "--opt value" or "--opt=value", "--" ends the options. No SDL here, so the
// whole of it can be tried without a window.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pipelink {

inline constexpr int kLargestScale = 16;
inline constexpr int kBadUsageExit = 2;

struct CommandLine {
  enum class Action { kPlay, kHelp, kVersion, kBadUsage };
  Action action = Action::kPlay;
  bool fullscreen = false;
  int scale = 0;  // whole factor of 640x480; 0: the largest that fits
  std::optional<std::uint64_t> seed;
  bool instant_drawing = false;
  std::string error;  // kBadUsage: what was wrong, naming the argument
};

// args without the program name. Read left to right: the first fault, or
// the first --help or --version, decides; the last of --fullscreen and
// --window counts.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// "pipelink 1.0.0" and the copyright.
std::string VersionText();
std::string HelpText();

// What the program says without opening a window: --help and --version on
// out (exit 0), a bad command line as one line naming the fault and the hint
// on err (exit 2). nullopt when the game is to run.
std::optional<int> AnswerWithoutWindow(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace pipelink
