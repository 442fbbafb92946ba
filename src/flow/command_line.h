// The command-line language both programs speak, GNU style: long options, a
// value as "--opt value" or "--opt=value", "--" ends the options, and nothing
// else on the line. One table gives both the reading and the help; a message
// shows what was typed only through Quoted.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pipelink {

// How both programs end: 0 a normal end (and --help, --version); 1 when the
// game's graphics could not start or its display went away, or a replay
// failed while running; 2 a bad command line (or key script).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The help is wrapped to this many columns, so it reads on an 80-column
// terminal without a line running into the margin.
inline constexpr std::size_t kHelpWidth = 79;

struct OptionSpec {
  std::string name;   // "--scale"
  std::string value;  // what the help calls its value, "N"; empty: a flag, which takes none
  std::string help;   // one sentence or two; the help wraps it
  // The value may be left out ("--daily" or "--daily DATE"): then it is taken
  // from the next argument only when that does not start with '-', and the
  // option is given "" without it.
  bool value_optional = false;
};

struct ProgramSpec {
  std::string name;                 // "pipelink"
  std::string about;                // lines under "Usage: NAME [OPTION]...", wrapped
  std::vector<OptionSpec> options;  // --help and --version follow them in every program
  std::string epilogue;             // paragraphs after the options, wrapped; blank lines kept
};

// What a command line asks for.
enum class Asked { kRun, kHelp, kVersion, kBadUsage };

struct Reading {
  Asked asked = Asked::kRun;
  std::string fault;  // kBadUsage: what was wrong, without the program's name
};

// Takes one option of the program's own table (never --help or --version)
// with its value ("" for a flag); returns "" or the fault's message.
using TakeOption = std::function<std::string(const OptionSpec& option, std::string_view value)>;

// args without the program's name, read left to right: the first fault, or
// the first --help (or -h) or --version, decides. A value comes attached or
// from the next argument unless that is empty or starts with "--".
Reading ReadCommandLine(const ProgramSpec& program, const std::vector<std::string>& args,
                        const TakeOption& take);

// "invalid --scale "0": expected ...", the value quoted.
std::string InvalidValue(std::string_view option, std::string_view value, std::string_view expected);

std::string ProgramHelp(const ProgramSpec& program);
// "NAME 1.0.0" and the copyright.
std::string ProgramVersion(std::string_view name);

// --help and --version on out (exit 0); a bad command line on err as
// "NAME: fault" and a hint to see --help (exit 2); nullopt when the program
// is to run.
std::optional<int> AnswerWithoutRunning(const ProgramSpec& program, const Reading& reading, std::ostream& out,
                                        std::ostream& err);

}  // namespace pipelink
