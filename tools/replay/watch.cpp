#include "watch.h"

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>

#include "flow/flow.h"
#include "flow/recorded_game.h"
#include "game/game.h"
#include "output_file.h"
#include "platform/backend.h"
#include "platform/quoted.h"
#include "platform/real_time_machine.h"
#include "png_shot.h"
#include "replay.h"
#include "state_dump.h"

namespace pipelink {

namespace {

// The game asked to wait for input that no recording will bring.
struct UsedUp {};
// The run came to the recording's end.
struct EndReached {};
struct WatchFailure {
  std::string message;
};

// Time that moves only when the machine sleeps, straight to where it wakes;
// no picture, no sound, no input but the recording's.
class VirtualBackend : public MachineBackend {
 public:
  MachineTime Now() override { return now_; }
  void SleepUntil(MachineTime deadline) override {
    if (deadline == MachineTime::max()) throw UsedUp{};
    if (deadline <= now_) return;
    while (!hooks_.empty() && hooks_.begin()->first <= Ms(deadline)) {
      auto node = hooks_.extract(hooks_.begin());
      now_ = std::max(now_, MachineTime(std::chrono::milliseconds(node.key())));
      node.mapped()();
    }
    now_ = deadline;
  }
  void TakeInput(std::vector<InputEvent>&) override {}
  std::chrono::system_clock::time_point WallClock() override {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(now_.time_since_epoch()));
  }
  int StartGraphics() override { return 0; }
  std::string GraphicsError(int) override { return "no error"; }
  void StopGraphics() override {}
  void Show(const Graphics&, const PixelRect&) override {}
  bool OpenAudio(const ToneClock&, std::string&) override { return true; }
  void CloseAudio() override {}
  void Tone(double, int) override {}
  void PauseAudio(bool) override {}
  void ConsoleLine(std::string_view line) override {
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  }

  // Runs action when virtual time first passes ms.
  void At(std::int64_t ms, std::function<void()> action) { hooks_.emplace(ms, std::move(action)); }
  std::int64_t NowMs() const { return Ms(now_); }
  void FireAll() {
    while (!hooks_.empty()) {
      auto node = hooks_.extract(hooks_.begin());
      node.mapped()();
    }
  }

 private:
  static std::int64_t Ms(MachineTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }
  MachineTime now_{};
  std::multimap<std::int64_t, std::function<void()>> hooks_;
};

}  // namespace

int RunWatch(const ReplayOptions& o, std::ostream& out, std::ostream& err) {
  Recording rec;
  std::string error;
  if (!LoadRecording(*o.watch, rec, error)) {
    err << "pipelink-replay: " << error << "\n";
    return kExitUsage;
  }

  auto owned = std::make_unique<VirtualBackend>();
  VirtualBackend& backend = *owned;
  auto machine = std::make_unique<RealTimeMachine>(std::move(owned), PlaybackOptions(rec));
  auto game = std::make_unique<Game>(*machine);
  Game& g = *game;

  std::optional<RecordedEnd> seen;
  // A game that has not ended by the wait its recording ended at never will
  // by the recording: it is stopped there.
  std::int64_t last_wait = 0;
  const bool over = rec.end.when == RecordedEnd::When::GameOver;
  machine->OnWait([&](std::int64_t waits) {
    last_wait = waits;
    if (waits < rec.end.wait || (over && waits == rec.end.wait)) return;
    seen = EndNow(g, RecordedEnd::When::AtWait, waits);
    throw EndReached{};
  });
  auto takeShot = [&](const ReplayOptions::Output& s) {
    const std::string png = EncodePng(g.Gfx);
    std::string e;
    if (png.empty()) throw WatchFailure{"cannot encode " + Quoted(s.path)};
    if (!WriteOutputFile(s.path, png, out, e)) throw WatchFailure{e};
  };
  auto takeDump = [&](const ReplayOptions::Output& d) {
    std::string e;
    if (!WriteOutputFile(d.path, DumpState(g, backend.NowMs()).dump(1) + "\n", out, e)) throw WatchFailure{e};
  };
  for (const auto& s : o.shots) backend.At(s.ms, [&] { takeShot(s); });
  for (const auto& d : o.dumps) backend.At(d.ms, [&] { takeDump(d); });

  try {
    try {
      RunGame(g, rec.skip_intro ? Intro::Skipped : Intro::Shown);
      seen = EndNow(g, RecordedEnd::When::GameOver, last_wait);
    } catch (const EndReached&) {
    } catch (const ProgramExit&) {
      seen = EndNow(g, RecordedEnd::When::GameOver, last_wait);
    } catch (const UsedUp&) {
    }
    backend.FireAll();  // what was asked for a moment the run never reached
  } catch (const WatchFailure& f) {
    err << "pipelink-replay: " << f.message << "\n";
    return kExitFailed;
  } catch (const PlaybackDiverged& d) {
    err << "pipelink-replay: the recording does not verify: " << d.what() << "\n";
    return kExitFailed;
  }
  if (!seen) {
    err << "pipelink-replay: the recording does not verify: the game waited for a key after the recording's "
           "last input, before its end ("
        << PhaseName(g.Flow.CurrentPhase) << ")\n";
    return kExitFailed;
  }
  const std::string differs = EndDifference(*seen, rec.end);
  if (!differs.empty()) {
    err << "pipelink-replay: the recording does not verify: " << differs << "\n";
    return kExitFailed;
  }
  out << "verified: " << DescribeEnd(rec.seed, rec.end) << "\n";
  return kExitOk;
}

}  // namespace pipelink
