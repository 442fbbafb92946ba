/*
 * Records a game while it is played and plays recordings back, either on a real machine or in
 * virtual time to check their end. GameRecorder gathers inputs as they are reported and notes
 * where the game stands as each wait begins; its save function gets the encoded bytes.
 * SetUpRecording turns --record or --watch into a recorder or a list of inputs, before the machine
 * is made. RecordingRun drives the same game on a backend whose clock jumps from one deadline to
 * the next, stops it through exceptions, and compares the end reached with the recorded one.
 * EndNow takes the snapshot for both sides, so the two can be compared field by field.
 */
#include "flow/recorded_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "flow/options.h"
#include "game/game.h"
#include "game/state_digest.h"
#include "platform/quoted.h"
#include "platform/whole_file.h"

namespace pipelink {

// The fields in clear let EndDifference say what differs; the digest stands for the state they do
// not show.
RecordedEnd EndNow(const Game& g, RecordedEnd::When when, std::int64_t waits) {
  RecordedEnd e;
  e.when = when;
  e.wait = waits;
  e.level = g.Flow.LevelsStarted;
  e.cursor_x = g.Cursor.CursorX;
  e.cursor_y = g.Cursor.CursorY;
  e.time_left = g.Clock.TimeLeft;
  e.digest = StateDigest(g);
  return e;
}

GameRecorder::GameRecorder(Recording header, std::function<void(const std::string&)> save)
    : r_(std::move(header)), save_(std::move(save)) {
  // Whatever revision or inputs the header came with are replaced, so a header copied from another
  // recording starts afresh.
  r_.revision = kGameRevision;
  r_.inputs.clear();
}

void GameRecorder::Attach(RealTimeMachine& machine) {
  r_.day_start_us = machine.DayStartUs();
  // The callback holds this, so the recorder must stay in place and outlive the machine's waits.
  machine.OnWait([this](std::int64_t waits) { WaitBegins(waits); });
}

void GameRecorder::WaitBegins(std::int64_t waits) {
  // Waits that begin before Watch has named the game leave no end and save nothing.
  if (!g_) return;
  r_.end = EndNow(*g_, RecordedEnd::When::AtWait, waits);
  // saved_level_ starts at -1, so the first wait with a game saves even while LevelsStarted is 0;
  // after that a save comes only at the first wait after the count has changed.
  if (save_ && g_->Flow.LevelsStarted != saved_level_) {
    saved_level_ = g_->Flow.LevelsStarted;
    save_(Bytes());
  }
}

std::string GameRecorder::Bytes() const {
  // A finished game keeps all its inputs. Otherwise the copy drops those numbered past the wait
  // the end was taken at: with the end at wait 7, inputs of waits 6 and 7 stay and one of wait 8
  // goes. r_ itself keeps them for the next end.
  if (r_.end.when == RecordedEnd::When::GameOver) return EncodeRecording(r_);
  Recording upto = r_;
  std::erase_if(upto.inputs, [&](const RecordedInput& in) { return in.wait > r_.end.wait; });
  return EncodeRecording(upto);
}

void GameRecorder::GameOver() {
  if (!g_) return;
  // Every wait begun counts: the last input may have come after the last.
  const std::int64_t begun = r_.inputs.empty() ? r_.end.wait : std::max(r_.end.wait, r_.inputs.back().wait);
  // With the end noted at wait 7 and a last input at wait 8, the game ends at wait 8. The end must
  // be marked GameOver before Bytes is called, or Bytes could cut inputs away.
  r_.end = EndNow(*g_, RecordedEnd::When::GameOver, begun);
  if (save_) save_(Bytes());
}

void GameRecorder::Interrupted() {
  // The end is left as the last wait set it, so Bytes trims the inputs that came after it.
  if (g_ && save_) save_(Bytes());
}

bool ReadRecording(std::string_view text_or_bytes, bool is_link, Recording& r, std::string& error) {
  std::string bytes;
  if (is_link) {
    if (!RecordingBytesFromLink(text_or_bytes, bytes, error)) return false;
    // The view now points into bytes, which is why that string is declared outside the block: it
    // must live until the decoding is done.
    text_or_bytes = bytes;
  }
  return DecodeRecording(text_or_bytes, kGameRevision, r, error);
}

bool LoadRecording(const std::string& file_or_link, Recording& r, std::string& error) {
  // The form of the text alone decides; a text taken for a link is not tried as a file when it
  // cannot be read.
  if (LooksLikeLink(file_or_link)) {
    if (ReadRecording(file_or_link, true, r, error)) return true;
    error = "the watch link cannot be read: " + error;
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(file_or_link, kMaxRecordingBytes, bytes, error)) return false;
  if (ReadRecording(bytes, false, r, error)) return true;
  error = Quoted(file_or_link) + " cannot be read: " + error;
  return false;
}

MachineOptions PlaybackOptions(const Recording& r) {
  MachineOptions mo;
  // Set even though the seed is known, since it is what makes the machine use the seed given here.
  mo.seeded = true;
  mo.seed = r.seed;
  mo.instant_drawing = r.instant_drawing;
  mo.playback = r.inputs;
  mo.day_start_us = r.day_start_us;
  return mo;
}

bool SetUpRecording(const CommandLine& cl, RecordingSetup& s, std::string& error) {
  s.intro = cl.skip_intro ? Intro::Skipped : Intro::Shown;
  s.seeded = cl.options.seeded;
  s.seed = cl.options.seed;
  s.instant_drawing = cl.options.instant_drawing;
  // Checked before either is acted on, so a refused command line neither reads the recording nor
  // makes a recorder.
  if (cl.record && cl.watch) {
    error = "--record and --watch go one at a time";
    return false;
  }
  if (cl.watch) {
    Recording r;
    if (!LoadRecording(*cl.watch, r, error)) return false;
    // The recording's own values replace those of the command line, so --seed, --skip-intro and
    // --instant-drawing change nothing beside --watch. With other values the recorded inputs would
    // meet a different game.
    s.intro = r.skip_intro ? Intro::Skipped : Intro::Shown;
    s.seeded = true;
    s.seed = r.seed;
    s.instant_drawing = r.instant_drawing;
    s.playback = std::move(r.inputs);
    s.day_start_us = r.day_start_us;
    return true;
  }
  if (!cl.record) return true;
  // The seed drawn goes into s as well as into the header below, so the machine plays the boards
  // the recording names.
  if (!s.seeded) {
    s.seeded = true;
    s.seed = SeedFromClocks(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  Recording header;
  header.seed = s.seed;
  header.skip_intro = cl.skip_intro;
  header.instant_drawing = cl.options.instant_drawing;
  const std::string path = *cl.record;
  // A std::function copies its lambda, so the flag is shared through a pointer and one complaint
  // counts for all copies. The console is shared for another reason: the machine it points to is
  // made after this function returns.
  auto complained = std::make_shared<bool>(false);
  s.recorder = std::make_unique<GameRecorder>(
      header, [path, complained, console = s.console](const std::string& bytes) {
        std::string why;
        // Only the first failure is told, but each later save is still tried.
        if (WriteWholeFile(path, bytes, why) || *complained) return;
        *complained = true;
        if (*console) (*console)->ConsoleLine("Pipelink: " + why);
      });
  return true;
}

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
class VirtualBackend : public UnseenBackend {
 public:
  MachineTime Now() override { return now_; }
  void SleepUntil(MachineTime deadline) override {
    // A deadline of max means a wait with no time limit. Virtual time cannot pass it, so the run
    // is broken off here instead of sleeping for good.
    if (deadline == MachineTime::max()) throw UsedUp{};
    if (deadline <= now_) return;
    // Runs the moments due on the way, earliest first, with the clock set to each. Sleeping from
    // 100 to 250 ms with a moment at 180 stops at 180, runs it, then goes on to 250. The max keeps
    // the clock from going back for a moment already past. Each is taken out before it runs, so
    // one that throws is not run again.
    while (!hooks_.empty() && hooks_.begin()->first <= Ms(deadline)) {
      auto node = hooks_.extract(hooks_.begin());
      now_ = std::max(now_, MachineTime(std::chrono::milliseconds(node.key())));
      node.mapped()();
    }
    now_ = deadline;
  }
  void TakeInput(std::vector<InputEvent>&) override {}
  // Derived from virtual time too, so playing a recording again does not depend on the day it is
  // done.
  std::chrono::system_clock::time_point WallClock() override {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(now_.time_since_epoch()));
  }

  // Runs action when virtual time first passes ms.
  void At(std::int64_t ms, std::function<void()> action) { hooks_.emplace(ms, std::move(action)); }
  std::int64_t NowMs() const { return Ms(now_); }
  // Runs what is left without moving the clock, so these actions see the time at which the run
  // ended.
  void FireAll() {
    while (!hooks_.empty()) {
      auto node = hooks_.extract(hooks_.begin());
      node.mapped()();
    }
  }

 private:
  static std::int64_t Ms(MachineTime t) {
    // The cast cuts off parts of a millisecond: a deadline of 180.9 ms does not yet reach a moment
    // at 181.
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }
  MachineTime now_{};
  std::multimap<std::int64_t, std::function<void()>> hooks_;
};

}  // namespace

void RecordingRun::At(std::int64_t ms, std::function<void(const Game&, std::int64_t)> action) {
  moments_.emplace_back(ms, std::move(action));
}

std::string RecordingRun::Run() {
  auto owned = std::make_unique<VirtualBackend>();
  // The reference stays valid after the pointer has moved into the machine, which owns the backend
  // until this function returns. The game is declared after the machine it uses, so it is
  // destroyed first.
  VirtualBackend& backend = *owned;
  auto machine = std::make_unique<RealTimeMachine>(std::move(owned), PlaybackOptions(r_));
  auto game = std::make_unique<Game>(*machine);
  Game& g = *game;
  // The hooks refer to the actions inside moments_, so At must not be called on this run while it
  // goes.
  for (const auto& [ms, action] : moments_)
    backend.At(ms, [&g, &backend, &action = action] { action(g, backend.NowMs()); });

  // A game that has not ended by the wait its recording ended at never will
  // by the recording: it is stopped there.
  std::optional<RecordedEnd> seen;
  std::int64_t last_wait = 0;
  const bool over = r_.end.when == RecordedEnd::When::GameOver;
  machine->OnWait([&](std::int64_t waits) {
    last_wait = waits;
    // A recording that ends at wait 7 stops as wait 7 begins. If it ends with the game over at 7,
    // wait 7 is let through, since the game should end during it, and only the start of wait 8
    // stops the run.
    if (waits < r_.end.wait || (over && waits == r_.end.wait)) return;
    seen = EndNow(g, RecordedEnd::When::AtWait, waits);
    throw EndReached{};
  });
  std::string differs;
  // Each way out leaves its own trace: EndReached has set seen already, a return or ProgramExit
  // sets it as game over, UsedUp leaves it empty, and a playback that diverged fills differs.
  try {
    RunGame(g, r_.skip_intro ? Intro::Skipped : Intro::Shown);
    seen = EndNow(g, RecordedEnd::When::GameOver, last_wait);
  } catch (const EndReached&) {
  } catch (const ProgramExit&) {
    seen = EndNow(g, RecordedEnd::When::GameOver, last_wait);
  } catch (const UsedUp&) {
  } catch (const PlaybackDiverged& d) {
    differs = d.what();
  }
  // Done while the game still exists, since the actions read it, and before the returns below, so
  // that a failed run gives its moments too.
  backend.FireAll();
  if (!differs.empty()) return differs;
  if (!seen)
    return std::string("the game waited for a key after the recording's last input, before its end (") +
           PhaseName(g.Flow.CurrentPhase) + ")";
  seen_ = *seen;
  return EndDifference(seen_, r_.end);
}

namespace {
// Two decimals, rounded half away from zero, without the formatting
// library's floating point (which the page would have to carry).
std::string TimeLeftText(double t) {
  const double scaled = std::round(std::fabs(t) * 100);
  // Written as a negated comparison so that NaN, which compares false with everything, is caught
  // as well. It also keeps the cast below within the range of int64.
  if (!(scaled < 1e15)) return t < 0 ? "-inf" : "inf";
  const auto hundredths = static_cast<std::int64_t>(scaled);
  const std::string cents = std::to_string(hundredths % 100);
  // 7.05 becomes 705, then "7", "." and "05". The sign is left off when the rounded value is zero,
  // so -0.004 gives "0.00".
  return std::string(t < 0 && hundredths != 0 ? "-" : "") + std::to_string(hundredths / 100) + "." +
         (cents.size() < 2 ? "0" : "") + cents;
}
}  // namespace

std::string DescribeEnd(std::uint64_t seed, const RecordedEnd& e) {
  return "seed " + std::to_string(seed) + ", level " + std::to_string(e.level) + ", cursor " +
         std::to_string(e.cursor_x) + "," + std::to_string(e.cursor_y) + ", time left " +
         TimeLeftText(e.time_left);
}

std::string EndDifference(const RecordedEnd& seen, const RecordedEnd& want) {
  std::string d;
  auto add = [&](const std::string& s) { d += (d.empty() ? "" : ", ") + s; };
  if (seen.when != want.when)
    add(want.when == RecordedEnd::When::GameOver ? "the game had not ended where the recording's did"
                                                 : "the game ended before the recording's end");
  if (seen.level != want.level)
    add("level " + std::to_string(seen.level) + " where the recording has " + std::to_string(want.level));
  if (seen.cursor_x != want.cursor_x || seen.cursor_y != want.cursor_y)
    add("cursor " + std::to_string(seen.cursor_x) + "," + std::to_string(seen.cursor_y) +
        " where the recording has " + std::to_string(want.cursor_x) + "," + std::to_string(want.cursor_y));
  // Compared exactly, not by the two decimals shown: 12.341 and 12.342 count as different although
  // both print as 12.34.
  if (seen.time_left != want.time_left)
    add("time left " + TimeLeftText(seen.time_left) + " where the recording has " +
        TimeLeftText(want.time_left));
  // The digest is mentioned only when nothing else differs; after another difference it would say
  // nothing new.
  if (d.empty() && seen.digest != want.digest) add("the board or the view differs from the recording's");
  return d;
}

}  // namespace pipelink
