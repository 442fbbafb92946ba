#include "flow/options.h"

#include <limits>
#include <ostream>
#include <string_view>

#include "platform/numeric.h"

#ifndef PIPELINK_VERSION
#error "PIPELINK_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace pipelink {

namespace {

constexpr const char* kHint = "Try 'pipelink --help' for more information.";

bool Fault(CommandLine& cl, std::string message) {
  cl.action = CommandLine::Action::kBadUsage;
  cl.error = std::move(message);
  return false;
}

// One option; i moves on past a value taken from the next argument.
bool ReadOption(const std::vector<std::string>& args, std::size_t& i, CommandLine& cl) {
  const std::string& arg = args[i];
  const std::size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const std::optional<std::string> attached =
      eq == std::string::npos ? std::nullopt : std::optional<std::string>(arg.substr(eq + 1));

  auto flag = [&](auto set) {
    if (attached) return Fault(cl, "option '" + name + "' takes no value");
    set();
    return true;
  };
  // A value starting with "--" is the next option, not a value; a number
  // never starts so.
  auto value = [&](std::string& v) {
    if (attached) {
      v = *attached;
      return true;
    }
    if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
      return Fault(cl, "option '" + name + "' needs a value");
    v = args[++i];
    return true;
  };

  std::string v;
  if (name == "--help" || name == "-h") {
    return flag([&] { cl.action = CommandLine::Action::kHelp; });
  } else if (name == "--version") {
    return flag([&] { cl.action = CommandLine::Action::kVersion; });
  } else if (name == "--fullscreen") {
    return flag([&] { cl.fullscreen = true; });
  } else if (name == "--window") {
    return flag([&] { cl.fullscreen = false; });
  } else if (name == "--instant-drawing") {
    return flag([&] { cl.instant_drawing = true; });
  } else if (name == "--scale") {
    if (!value(v)) return false;
    int n = 0;
    if (!ParseWhole(v, n) || n < 1 || n > kLargestScale)
      return Fault(cl, "invalid --scale '" + v + "': expected a whole number from 1 to " +
                           std::to_string(kLargestScale));
    cl.scale = n;
    return true;
  } else if (name == "--seed") {
    if (!value(v)) return false;
    std::uint64_t n = 0;
    if (!ParseWhole(v, n))
      return Fault(cl, "invalid --seed '" + v + "': expected a whole number from 0 to " +
                           std::to_string(std::numeric_limits<std::uint64_t>::max()));
    cl.seed = n;
    return true;
  }
  return Fault(cl, "unrecognized option '" + name + "'");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // The game takes no operands; a lone "-" is one too.
    if (options_ended || !arg.starts_with("-") || arg == "-") {
      Fault(cl, "unexpected argument '" + arg + "'");
      return cl;
    }
    if (!ReadOption(args, i, cl)) return cl;
    if (cl.action != CommandLine::Action::kPlay) return cl;
  }
  return cl;
}

std::string VersionText() {
  return "pipelink " PIPELINK_VERSION
         "\n"
         "Copyright (c) 2026 the Pipelink developers\n"
         "This is free software under the MIT License; there is NO WARRANTY.\n";
}

std::string HelpText() {
  return "Usage: pipelink [OPTION]...\n"
         "A puzzle of pipes against the clock: turn the linked pieces until one pipe leads\n"
         "from the entry out through the exit.\n"
         "\n"
         "  --fullscreen       start full screen (Alt+Enter switches while playing)\n"
         "  --window           start in a window (the default)\n"
         "  --scale N          show the 640x480 screen N times as large, N from 1 to " +
         std::to_string(kLargestScale) +
         "\n"
         "                     (default: the largest whole factor that fits)\n"
         "  --seed N           a reproducible run: the same N gives the same boards\n"
         "                     (default: a seed from the clock)\n"
         "  --instant-drawing  draw every picture at once, without the drawing time\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
         "\n"
         "Keys: F, D, S turn the link under the cursor; the arrow keys move the cursor;\n"
         "a, A, r give hints; + and - zoom; F1 gives up the level; F8 switches the sound;\n"
         "Esc ends the game. The manual page pipelink(6) tells the rest.\n";
}

std::optional<int> AnswerWithoutWindow(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  switch (cl.action) {
    case CommandLine::Action::kHelp:
      out << HelpText();
      return 0;
    case CommandLine::Action::kVersion:
      out << VersionText();
      return 0;
    case CommandLine::Action::kBadUsage:
      err << "pipelink: " << cl.error << "\n" << kHint << "\n";
      return kBadUsageExit;
    case CommandLine::Action::kPlay:
      break;
  }
  return std::nullopt;
}

}  // namespace pipelink
