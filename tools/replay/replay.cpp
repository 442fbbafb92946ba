#include "replay.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "backends/headless/headless_platform.h"
#include "flow/daily.h"
#include "flow/flow.h"
#include "game/game.h"
#include "key_script.h"
#include "output_file.h"
#include "platform/command_line.h"
#include "platform/flag_value.h"
#include "platform/numeric.h"
#include "platform/quoted.h"
#include "platform/whole_file.h"
#include "png_shot.h"
#include "run_files.h"
#include "state_dump.h"
#include "watch.h"

namespace pipelink {

namespace {

constexpr std::string_view kSeedOrDaily = "--seed and --daily both choose the boards: give one of them";

const std::string kRunLimit = "0 to " + std::to_string(kMaxRunMs) + " (30 days)";

bool ParseMoment(std::string_view s, std::int64_t& ms) {
  return ParseWhole(s, ms) && ms >= 0 && ms <= kMaxRunMs;
}

std::string TakeOutput(std::string_view option, std::string_view arg,
                       std::vector<ReplayOptions::Output>& outputs) {
  const std::size_t colon = arg.find(':');
  std::int64_t ms = -1;
  if (colon == std::string::npos || !ParseMoment(arg.substr(0, colon), ms) || colon + 1 >= arg.size())
    return InvalidValue(option, arg, "MS:FILE, MS from " + kRunLimit);
  outputs.push_back({ms, std::string(arg.substr(colon + 1))});
  return {};
}

std::string TakeFile(std::string_view option, std::string_view arg, std::optional<std::string>& file) {
  if (arg.empty()) return InvalidValue(option, arg, "a file name");
  file = arg;
  return {};
}

const Program<ReplayOptions>& ReplayProgram() {
  static const Program<ReplayOptions> program{
      "pipelink-replay",
      "Runs the whole game headless in virtual time, typing the keys of a key script, "
      "and writes what a player would have seen at chosen moments.",
      {
          {{"--seed", "N", "the random seed (a whole number, 1 unless given)"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             if (!ReadSeed(v, o.seed)) return InvalidValue(name, v, SeedValues());
             if (o.daily) return std::string(kSeedOrDaily);
             o.seed_given = true;
             return std::string();
           }},
          {{"--daily", "DATE",
            "the day's boards, as pipelink --daily plays them: of DATE (YYYY-MM-DD, from 2026-01-01 to "
            "9999-12-31) or of today by the local clock; the seed is printed",
            true},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             if (o.seed_given) return std::string(kSeedOrDaily);
             o.daily = true;
             o.daily_date.reset();
             if (v.empty()) return std::string();
             o.daily_date = DayOfBoards(v);
             if (!o.daily_date) return InvalidValue(name, v, kDayExpected);
             return std::string();
           }},
          {{"--keys", "FILE",
            "the key script: MS KEY or +MS KEY a line, KEY a key or a gesture (click:X,Y, tap:X,Y, ...), "
            "keys at most 24 hours apart and 30 days in all"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             return TakeFile(name, v, o.keys_file);
           }},
          {{"--watch", "FILE_OR_LINK",
            "run a recording (a .pipelink file, or a watch link: any text with a '#') and check where it "
            "ends"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             if (v.empty()) return InvalidValue(name, v, "a file name or a watch link");
             o.watch = v;
             return std::string();
           }},
          {{"--until", "MS", "end the run at MS ms of virtual time (at most 30 days)"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             std::int64_t ms;
             if (!ParseMoment(v, ms)) return InvalidValue(name, v, "milliseconds from " + kRunLimit);
             o.until_ms = ms;
             return std::string();
           }},
          {{"--shot", "MS:FILE.png",
            "the screen as a PNG at MS ms (at most 30 days); may be given more than once"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             return TakeOutput(name, v, o.shots);
           }},
          {{"--dump", "MS:FILE.json",
            "the game's state as JSON at MS ms (at most 30 days); may be given more than once"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             return TakeOutput(name, v, o.dumps);
           }},
          {{"--tones", "FILE", "the tones played, \"MS HZ\" a line"},
           [](std::string_view name, std::string_view v, ReplayOptions& o) {
             return TakeFile(name, v, o.tones_file);
           }},
          {{"--skip-intro", "", "go straight to the first level, without the title and the letter"},
           [](std::string_view, std::string_view v, ReplayOptions& o) {
             o.skip_intro = FlagOn(v);
             return std::string();
           }},
          {{"--instant-drawing", "", "draw every picture at once, without the modelled drawing time"},
           [](std::string_view, std::string_view v, ReplayOptions& o) {
             o.instant_drawing = FlagOn(v);
             return std::string();
           }},
      },
      "An output FILE of - is standard output. A regular file, a new name or a symbolic "
      "link's target is replaced whole; a device, a FIFO or /dev/stdout is written straight "
      "through. No output may be the key script, the recording, another output or standard "
      "output's file, replaced "
      "or not; outputs to standard output itself, a pipe, a terminal or a device may share it.\n"
      "With --watch the recording gives the seed, the options and the input; the tool prints "
      "\"verified: ...\" when the game ends where the recording does.\n"
      "Exit codes: 0 a normal end (or a verified recording), 1 a failure while running (or a "
      "recording that ends elsewhere), 2 a bad argument, key script or recording."};
  return program;
}

// A failure inside a timed hook (a shot that cannot be written) ends the run.
struct ReplayFailure {
  std::string message;
};

}  // namespace

bool ParseReplayArgs(const std::vector<std::string>& args, ReplayOptions& o, std::string& error) {
  const Reading r = ReadCommandLine(ReplayProgram(), args, o);
  o.asked = r.asked;
  error = r.fault;
  return r.asked != Asked::kBadUsage;
}

int RunReplay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              std::chrono::system_clock::time_point now) {
  ReplayOptions o;
  std::string error;
  ParseReplayArgs(args, o, error);
  if (const auto code = AnswerWithoutRunning(ReplayProgram(), {o.asked, error}, out, err)) return *code;
  if (o.daily) {
    if (!o.daily_date) o.daily_date = TodayOfBoards(now, error);
    if (!o.daily_date) {
      err << "pipelink-replay: " << error << "\n";
      return kExitUsage;
    }
    o.seed = DaySeed(*o.daily_date);
    out << DayTitle(*o.daily_date) << ": seed " << o.seed << "\n";
  }
  if (!RunFilesApart(o, error)) {
    err << "pipelink-replay: " << error << "\n";
    return kExitUsage;
  }
  if (o.watch) {
    if (o.keys_file || o.until_ms || o.tones_file) {
      err << "pipelink-replay: --watch takes its input from the recording: no --keys, --until or --tones\n";
      return kExitUsage;
    }
    return RunWatch(o, out, err);
  }
  KeyScript script;
  if (o.keys_file) {
    std::string text;
    if (!ReadWholeFile(*o.keys_file, kMaxKeyScriptBytes, text, error, "key script")) {
      err << "pipelink-replay: " << error << "\n";
      return kExitUsage;
    }
    if (!ParseKeyScript(text, script, error)) {
      err << "pipelink-replay: " << Quoted(*o.keys_file) << ": " << error << "\n";
      return kExitUsage;
    }
  }

  auto sys = std::make_unique<HeadlessPlatform>(o.seed);
  auto game = std::make_unique<Game>(*sys);
  Game& g = *game;
  sys->SetEchoConsole(true);
  sys->SetInstantDrawing(o.instant_drawing);
  for (const auto& k : script.keys) sys->Add(k);
  if (o.until_ms) {
    sys->SetUntil(*o.until_ms);
    // With an end time the run goes on after the last key; without one, the
    // first wait for a key with nothing left to type ends it.
    sys->SetEndWhenScriptUsedUp(false);
  }

  std::vector<bool> shotTaken(o.shots.size()), dumpTaken(o.dumps.size());
  auto takeShot = [&](std::size_t i) {
    shotTaken[i] = true;
    const std::string png = EncodePng(g.Gfx);
    std::string e;
    if (png.empty()) throw ReplayFailure{"cannot encode " + Quoted(o.shots[i].path)};
    if (!WriteOutputFile(o.shots[i].path, png, out, e)) throw ReplayFailure{e};
  };
  auto takeDump = [&](std::size_t i) {
    dumpTaken[i] = true;
    std::string e;
    if (!WriteOutputFile(o.dumps[i].path, DumpState(g, sys->NowMs()).dump(1) + "\n", out, e))
      throw ReplayFailure{e};
  };
  for (std::size_t i = 0; i < o.shots.size(); ++i) sys->At(o.shots[i].ms, [&, i] { takeShot(i); });
  for (std::size_t i = 0; i < o.dumps.size(); ++i) sys->At(o.dumps[i].ms, [&, i] { takeDump(i); });

  int code = kExitOk;
  try {
    try {
      RunGame(g, o.skip_intro ? Intro::Skipped : Intro::Shown);
    } catch (const ProgramExit&) {
    } catch (const RunEnded& e) {
      if (e.why == RunEnded::Why::ScriptUsedUp)
        out << "pipelink-replay: the key script is used up at " << e.ms
            << " ms while the game waits for a key (" << PhaseName(g.Flow.CurrentPhase) << ")\n";
    }
    // What was asked for a moment the run never reached shows the screen and
    // state as the run left them.
    for (std::size_t i = 0; i < o.shots.size(); ++i)
      if (!shotTaken[i]) takeShot(i);
    for (std::size_t i = 0; i < o.dumps.size(); ++i)
      if (!dumpTaken[i]) takeDump(i);
  } catch (const ReplayFailure& f) {
    err << "pipelink-replay: " << f.message << "\n";
    code = kExitFailed;
  } catch (const StallError& s) {
    err << "pipelink-replay: stalled in " << PhaseName(g.Flow.CurrentPhase) << ": " << s.what() << "\n";
    code = kExitFailed;
  } catch (const std::exception& x) {
    err << "pipelink-replay: " << x.what() << "\n";
    code = kExitFailed;
  }

  if (o.tones_file) {
    std::string text;
    for (const auto& t : sys->Tones()) text += std::to_string(t.ms) + " " + std::to_string(t.hz) + "\n";
    if (!WriteOutputFile(*o.tones_file, text, out, error)) {
      err << "pipelink-replay: " << error << "\n";
      code = kExitFailed;
    }
  }
  return code;
}

}  // namespace pipelink
