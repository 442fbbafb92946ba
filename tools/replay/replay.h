// pipelink-replay: the whole game in virtual time, driven by a key script,
// with PNG shots, JSON state dumps and a tone log.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "key_script.h"
#include "platform/calendar.h"
#include "platform/command_line.h"

namespace pipelink {

struct ReplayOptions {
  Asked asked = Asked::kRun;  // or --help, --version, a bad command line
  std::uint64_t seed = 1;
  std::optional<std::string> keys_file;
  std::optional<std::string> watch;  // a recording's file or watch link
  std::optional<std::int64_t> until_ms;
  struct Output {
    std::int64_t ms;
    std::string path;
  };
  std::vector<Output> shots;
  std::vector<Output> dumps;
  std::optional<std::string> tones_file;
  bool instant_drawing = false;  // drawing takes no virtual time
  bool skip_intro = false;       // straight to the first level
  // --daily: the day's boards, of this date or (none given) of today.
  bool daily = false;
  std::optional<CivilDate> daily_date;
  bool seed_given = false;
};

// Ends with kExitOk, kExitFailed (a failure while running) or kExitUsage
// (bad arguments or a bad key script).
// false, with the fault in error, for a bad command line.
bool ParseReplayArgs(const std::vector<std::string>& args, ReplayOptions& options, std::string& error);
// now is when the run starts, for --daily without a date: today by the
// local clock at now.
int RunReplay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace pipelink
