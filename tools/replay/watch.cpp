/*
 * Plays a recording back and turns the outcome into an exit code. Shots and dumps are registered
 * with the run first, then written from callbacks while it plays. The text the run returns, empty
 * on a match, decides between the verified line and a failure.
 */
#include "watch.h"

#include <memory>
#include <ostream>

#include "flow/flow.h"
#include "flow/recorded_game.h"
#include "game/game.h"
#include "output_file.h"
#include "platform/quoted.h"
#include "platform/real_time_machine.h"
#include "png_shot.h"
#include "replay.h"
#include "state_dump.h"

namespace pipelink {

namespace {

// Thrown by the shot and dump callbacks, which return nothing, to carry a failed encode or write
// through run.Run() to the catch in RunWatch.
struct WatchFailure {
  std::string message;
};

}  // namespace

int RunWatch(const ReplayOptions& o, std::ostream& out, std::ostream& err) {
  Recording rec;
  std::string error;
  if (!LoadRecording(*o.watch, rec, error)) {
    err << "pipelink-replay: " << error << "\n";
    return kExitUsage;
  }

  RecordingRun run(rec);
  auto takeShot = [&](const Game& g, const ReplayOptions::Output& s) {
    const std::string png = EncodePng(g.Gfx);
    std::string e;
    if (png.empty()) throw WatchFailure{"cannot encode " + Quoted(s.path)};
    if (!WriteOutputFile(s.path, png, out, e)) throw WatchFailure{e};
  };
  auto takeDump = [&](const Game& g, std::int64_t ms, const ReplayOptions::Output& d) {
    std::string e;
    if (!WriteOutputFile(d.path, DumpState(g, ms).dump(1) + "\n", out, e)) throw WatchFailure{e};
  };
  // The callbacks hold s and takeShot by reference, so o and the lambdas must outlive run.Run().
  for (const auto& s : o.shots) run.At(s.ms, [&](const Game& g, std::int64_t) { takeShot(g, s); });
  for (const auto& d : o.dumps) run.At(d.ms, [&](const Game& g, std::int64_t ms) { takeDump(g, ms, d); });
  std::string differs;
  try {
    differs = run.Run();
  } catch (const WatchFailure& f) {
    err << "pipelink-replay: " << f.message << "\n";
    return kExitFailed;
  }
  // Shots and dumps were written during the run, so they remain even when the end differs.
  if (!differs.empty()) {
    err << "pipelink-replay: the recording does not verify: " << differs << "\n";
    return kExitFailed;
  }
  out << "verified: " << DescribeEnd(rec.seed, rec.end) << "\n";
  return kExitOk;
}

}  // namespace pipelink
