// The command-line language every program speaks, GNU style: long options,
// a value as "--opt value" or "--opt=value", "--" ends the options, and
// nothing else on the line. One table gives the reading, the setting and the
// help; a message shows what was typed only through Quoted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pipelink {

// How every program ends: 0 a normal end (and --help, --version); 1 when
// the game's graphics could not start or its display went away, or a replay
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

// One option of a program whose settings are a Target: how the help tells
// it, and what it sets. set is given the option's name and its value (""
// for a flag) and returns "" or what was wrong with the value.
template <typename Target>
struct Option : OptionSpec {
  std::string (*set)(std::string_view name, std::string_view value, Target& into) = nullptr;
};

template <typename Target>
struct Program {
  std::string name;                     // "pipelink"
  std::string about;                    // lines under "Usage: NAME [OPTION]...", wrapped
  std::vector<Option<Target>> options;  // --help and --version follow them in every program
  std::string epilogue;                 // paragraphs after the options, wrapped; blank lines kept
};

// What a command line asks for.
enum class Asked { kRun, kHelp, kVersion, kBadUsage };

struct Reading {
  Asked asked = Asked::kRun;
  std::string fault;  // kBadUsage: what was wrong, without the program's name
};

// The part of a program that the reading and the help need, whatever its
// settings are.
struct ProgramText {
  std::string_view name, about, epilogue;
  std::vector<const OptionSpec*> options;
};

// args without the program's name, read left to right: the first fault, or
// the first --help (or -h) or --version, decides. A value comes attached or
// from the next argument unless that is empty or starts with "--". set is
// handed the index in program.options of each option taken, with its value.
Reading ReadOptions(const ProgramText& program, const std::vector<std::string>& args,
                    const std::function<std::string(std::size_t option, std::string_view value)>& set);
std::string ProgramHelp(const ProgramText& program);

// What a program answers without running: its exit code, and its text for
// standard output and for the error stream.
struct Answer {
  int code = kExitOk;
  std::string out, err;
  bool must_arrive = false;  // out is the whole point: failing to write it is a failure
};
// --help and --version on out (exit 0, or 1 with nothing more said when
// their text cannot be written: > /dev/full, a closed standard output); a
// bad command line on err as "NAME: fault" and a hint to see --help (exit
// 2); nullopt when the program is to run.
std::optional<Answer> AnswerOf(const ProgramText& program, const Reading& reading);
std::optional<int> AnswerWithoutRunning(const ProgramText& program, const Reading& reading, std::ostream& out,
                                        std::ostream& err);

template <typename Target>
ProgramText TextOf(const Program<Target>& program) {
  ProgramText text{program.name, program.about, program.epilogue, {}};
  for (const Option<Target>& o : program.options) text.options.push_back(&o);
  return text;
}

// Reads args into `into`, each option through its own setter.
template <typename Target>
Reading ReadCommandLine(const Program<Target>& program, const std::vector<std::string>& args, Target& into) {
  return ReadOptions(TextOf(program), args, [&](std::size_t i, std::string_view value) {
    const Option<Target>& o = program.options[i];
    return o.set(o.name, value, into);
  });
}

template <typename Target>
std::string ProgramHelp(const Program<Target>& program) {
  return ProgramHelp(TextOf(program));
}

template <typename Target>
std::optional<int> AnswerWithoutRunning(const Program<Target>& program, const Reading& reading,
                                        std::ostream& out, std::ostream& err) {
  return AnswerWithoutRunning(TextOf(program), reading, out, err);
}

// "invalid --scale "0": expected ...", the value quoted.
std::string InvalidValue(std::string_view option, std::string_view value, std::string_view expected);

// "NAME 1.0.0" and the copyright.
std::string ProgramVersion(std::string_view name);

// A seed as every program takes one (--seed, the page's ?seed): a whole
// number, in decimal, that fits in 64 bits.
bool ReadSeed(std::string_view text, std::uint64_t& seed);
// What a seed may be, for messages: "a whole number from 0 to ...".
const std::string& SeedValues();

}  // namespace pipelink
