#include "platform/command_line.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include "platform/flag_value.h"
#include "platform/numeric.h"
#include "platform/quoted.h"

#ifndef PIPELINK_VERSION
#error "PIPELINK_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace pipelink {

namespace {

// Where the options' help begins: after "  --dump MS:FILE.json" and two blanks.
constexpr std::size_t kHelpColumn = 24;

const OptionSpec kHelp{"--help", "", "show this help and exit"};
const OptionSpec kVersion{"--version", "", "show the version and exit"};

// text's words in lines of at most width - indent characters after indent
// blanks; the first line's indent is already written by the caller when
// first_written is set.
void Wrap(std::string& out, std::string_view text, std::size_t indent, bool first_written) {
  std::size_t column = first_written ? indent : 0;
  bool line_empty = true;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view word = text.substr(i, end - i);
    i = end;
    if (!line_empty && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      column = 0;
      line_empty = true;
    }
    if (column < indent) {
      out.append(indent - column, ' ');
      column = indent;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  out += '\n';
}

// Each line of text a paragraph of its own; an empty line stays empty.
void WrapParagraphs(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t nl = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, nl);
    if (line.empty()) {
      out += '\n';
    } else {
      Wrap(out, line, 0, false);
    }
    text.remove_prefix(std::min(nl + 1, text.size()));
  }
}

void OptionHelp(std::string& out, const OptionSpec& o) {
  std::string left = "  " + o.name;
  if (!o.value.empty()) left += o.value_optional ? " [" + o.value + "]" : " " + o.value;
  out += left;
  if (left.size() + 2 > kHelpColumn) {
    out += '\n';
    Wrap(out, o.help, kHelpColumn, false);
    return;
  }
  out.append(kHelpColumn - left.size(), ' ');
  Wrap(out, o.help, kHelpColumn, true);
}

}  // namespace

Reading ReadOptions(const ProgramText& program, const std::vector<std::string>& args,
                    const std::function<std::string(std::size_t option, std::string_view value)>& set) {
  auto fault = [](std::string message) { return Reading{Asked::kBadUsage, std::move(message)}; };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // Neither program takes operands; a lone "-" is one too.
    if (options_ended || !arg.starts_with("-") || arg == "-")
      return fault("unexpected argument " + Quoted(arg));

    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const std::optional<std::string_view> attached =
        eq == std::string::npos ? std::nullopt : std::optional(std::string_view(arg).substr(eq + 1));

    const OptionSpec* option = nullptr;
    std::size_t index = 0;
    if (name == kHelp.name || name == "-h") option = &kHelp;
    if (name == kVersion.name) option = &kVersion;
    for (std::size_t k = 0; k < program.options.size(); ++k)
      if (name == program.options[k]->name) option = program.options[k], index = k;
    if (!option) return fault("unrecognized option " + Quoted(name));

    std::string_view value;
    if (option->value.empty()) {
      if (attached) {
        // --help and --version are no flags to turn off.
        if (option == &kHelp || option == &kVersion)
          return fault("option " + option->name + " takes no value");
        const FlagValue flag = ReadFlagValue(*attached);
        if (flag == FlagValue::kRefused) return fault(InvalidValue(option->name, *attached, kFlagValues));
        if (flag == FlagValue::kOff) value = kFlagOff;
      }
    } else if (attached) {
      value = *attached;
    } else if (option->value_optional) {
      if (i + 1 < args.size() && !args[i + 1].empty() && !args[i + 1].starts_with("-")) value = args[++i];
    } else {
      // A value never starts with "--"; that is the next option.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--"))
        return fault("option " + option->name + " needs a value");
      value = args[++i];
    }

    if (option == &kHelp) return {Asked::kHelp, {}};
    if (option == &kVersion) return {Asked::kVersion, {}};
    if (std::string message = set(index, value); !message.empty()) return fault(std::move(message));
  }
  return {};
}

std::string InvalidValue(std::string_view option, std::string_view value, std::string_view expected) {
  return "invalid " + std::string(option) + " " + Quoted(value) + ": expected " + std::string(expected);
}

std::string ProgramHelp(const ProgramText& program) {
  std::string h = "Usage: " + std::string(program.name) + " [OPTION]...\n";
  WrapParagraphs(h, program.about);
  h += "\n";
  for (const OptionSpec* o : program.options) OptionHelp(h, *o);
  OptionHelp(h, kHelp);
  OptionHelp(h, kVersion);
  if (!program.epilogue.empty()) {
    h += "\n";
    WrapParagraphs(h, program.epilogue);
  }
  return h;
}

std::string ProgramVersion(std::string_view name) {
  return std::string(name) + " " PIPELINK_VERSION
                             "\n"
                             "Copyright (c) 2026 the Pipelink developers\n"
                             "This is free software under the MIT License; there is NO WARRANTY.\n";
}

std::optional<Answer> AnswerOf(const ProgramText& program, const Reading& reading) {
  switch (reading.asked) {
    case Asked::kHelp:
      return Answer{kExitOk, ProgramHelp(program), {}, true};
    case Asked::kVersion:
      return Answer{kExitOk, ProgramVersion(program.name), {}, true};
    case Asked::kBadUsage: {
      const std::string name(program.name);
      return Answer{kExitUsage,
                    {},
                    name + ": " + reading.fault + "\nTry '" + name + " --help' for more information.\n"};
    }
    case Asked::kRun:
      break;
  }
  return std::nullopt;
}

std::optional<int> AnswerWithoutRunning(const ProgramText& program, const Reading& reading, std::ostream& out,
                                        std::ostream& err) {
  const std::optional<Answer> answer = AnswerOf(program, reading);
  if (!answer) return std::nullopt;
  out << answer->out << std::flush;
  const bool written = static_cast<bool>(out);
  err << answer->err << std::flush;
  return answer->must_arrive && !written ? kExitFailed : answer->code;
}

bool ReadSeed(std::string_view text, std::uint64_t& seed) { return ParseWhole(text, seed); }

const std::string& SeedValues() {
  static const std::string text =
      "a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max());
  return text;
}

}  // namespace pipelink
