#include "replay.h"

#include <charconv>
#include <fstream>
#include <ostream>
#include <sstream>

#include "flow/flow.h"
#include "game/game.h"
#include "key_script.h"
#include "platform/headless/headless_platform.h"
#include "png_shot.h"
#include "state_dump.h"

namespace pipelink {

namespace {

constexpr const char* kUsage =
    "usage: pipelink-replay [--seed N] [--keys FILE] [--until MS] [--shot MS:FILE.png]... "
    "[--dump MS:FILE.json]... [--tones FILE] [--instant-drawing]";

template <typename T>
bool ParseNumber(const std::string& s, T& v) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseOutput(const std::string& flag, const std::string& arg, ReplayOptions::Output& out,
                 std::string& error) {
  const std::size_t colon = arg.find(':');
  std::int64_t ms = -1;
  if (colon == std::string::npos || !ParseNumber(arg.substr(0, colon), ms) || ms < 0 ||
      colon + 1 >= arg.size()) {
    error = "bad " + flag + " argument \"" + arg + "\": expected MS:FILE";
    return false;
  }
  out = {ms, arg.substr(colon + 1)};
  return true;
}

// A failure inside a timed hook (a shot that cannot be written) ends the run.
struct ReplayFailure {
  std::string message;
};

}  // namespace

bool ParseReplayArgs(const std::vector<std::string>& args, ReplayOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.seed)) {
        error = "bad --seed \"" + v + "\": expected a whole number";
        return false;
      }
    } else if (a == "--keys") {
      if (!value(v)) return false;
      o.keys_file = v;
    } else if (a == "--until") {
      if (!value(v)) return false;
      std::int64_t ms;
      if (!ParseNumber(v, ms) || ms < 0) {
        error = "bad --until \"" + v + "\": expected milliseconds";
        return false;
      }
      o.until_ms = ms;
    } else if (a == "--shot" || a == "--dump") {
      if (!value(v)) return false;
      ReplayOptions::Output out;
      if (!ParseOutput(a, v, out, error)) return false;
      (a == "--shot" ? o.shots : o.dumps).push_back(out);
    } else if (a == "--instant-drawing") {
      o.instant_drawing = true;
    } else if (a == "--tones") {
      if (!value(v)) return false;
      o.tones_file = v;
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  return true;
}

int RunReplay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage << "\n";
    return kReplayOk;
  }
  ReplayOptions o;
  std::string error;
  if (!ParseReplayArgs(args, o, error)) {
    err << "pipelink-replay: " << error << " (see --help)\n";
    return kReplayUsage;
  }
  KeyScript script;
  if (o.keys_file) {
    std::ifstream in(*o.keys_file, std::ios::binary);
    if (!in) {
      err << "pipelink-replay: cannot read key script " << *o.keys_file << "\n";
      return kReplayUsage;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!ParseKeyScript(text.str(), script, error)) {
      err << "pipelink-replay: " << *o.keys_file << ": " << error << "\n";
      return kReplayUsage;
    }
  }

  auto sys = std::make_unique<HeadlessPlatform>(o.seed);
  auto game = std::make_unique<Game>(*sys);
  Game& g = *game;
  sys->SetEchoConsole(true);
  sys->SetInstantDrawing(o.instant_drawing);
  for (const auto& k : script.keys) sys->AddKey(k.ms, k.key);
  if (o.until_ms) {
    sys->SetUntil(*o.until_ms);
    // With an end time the run goes on after the last key; without one, the
    // first wait for a key with nothing left to type ends it.
    sys->SetEndWhenScriptUsedUp(false);
  }

  std::vector<bool> shotTaken(o.shots.size()), dumpTaken(o.dumps.size());
  auto takeShot = [&](std::size_t i) {
    shotTaken[i] = true;
    std::string e;
    if (!WritePng(g.Gfx, o.shots[i].path, e)) throw ReplayFailure{e};
  };
  auto takeDump = [&](std::size_t i) {
    dumpTaken[i] = true;
    std::string e;
    if (!WriteTextFile(o.dumps[i].path, DumpState(g, sys->NowMs()).dump(1) + "\n", e)) throw ReplayFailure{e};
  };
  for (std::size_t i = 0; i < o.shots.size(); ++i) sys->At(o.shots[i].ms, [&, i] { takeShot(i); });
  for (std::size_t i = 0; i < o.dumps.size(); ++i) sys->At(o.dumps[i].ms, [&, i] { takeDump(i); });

  int code = kReplayOk;
  try {
    try {
      RunGame(g);
    } catch (const ProgramExit&) {
    } catch (const RunEnded& e) {
      if (e.why == RunEnded::Why::ScriptUsedUp)
        out << "pipelink-replay: the key script is used up at " << e.ms
            << " ms while the game waits for a key (" << PhaseName(g.CurrentPhase) << ")\n";
    }
    // What was asked for a moment the run never reached shows the screen and
    // state as the run left them.
    for (std::size_t i = 0; i < o.shots.size(); ++i)
      if (!shotTaken[i]) takeShot(i);
    for (std::size_t i = 0; i < o.dumps.size(); ++i)
      if (!dumpTaken[i]) takeDump(i);
  } catch (const ReplayFailure& f) {
    err << "pipelink-replay: " << f.message << "\n";
    code = kReplayFailed;
  } catch (const StallError& s) {
    err << "pipelink-replay: stalled in " << PhaseName(g.CurrentPhase) << ": " << s.what() << "\n";
    code = kReplayFailed;
  } catch (const std::exception& x) {
    err << "pipelink-replay: " << x.what() << "\n";
    code = kReplayFailed;
  }

  if (o.tones_file) {
    std::string text;
    for (const auto& t : sys->Tones()) text += std::to_string(t.ms) + " " + std::to_string(t.hz) + "\n";
    if (!WriteTextFile(*o.tones_file, text, error)) {
      err << "pipelink-replay: " << error << "\n";
      code = kReplayFailed;
    }
  }
  return code;
}

}  // namespace pipelink
