// A game recorded as it is played, and a recording played again to check
// where it ends (docs/RECORDING.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/real_time_machine.h"
#include "platform/recording.h"

namespace pipelink {

struct Game;

// Where the game stands now, as a recording's end says it.
RecordedEnd EndNow(const Game& g, RecordedEnd::When when, std::int64_t waits);

// Keeps the recording of the game on a machine: every input the machine
// reports, and the end as each wait begins. save, when given, is handed the
// whole recording whenever a level starts and when the game is over, so
// that what was saved last is complete up to the last level begun.
class GameRecorder : public InputLog {
 public:
  // header: the seed and options; the revision is the game's.
  explicit GameRecorder(Recording header, std::function<void(const std::string&)> save = {});
  // The recorder follows machine's waits from now on, and g, the game on it,
  // once it is given.
  void Attach(RealTimeMachine& machine);
  void Watch(const Game& g) { g_ = &g; }
  void Follow(RealTimeMachine& machine, const Game& g) {
    Attach(machine);
    Watch(g);
  }
  void Reached(const RecordedInput& input) override { r_.inputs.push_back(input); }
  // The game has ended: the end is where it stands, and it is saved.
  void GameOver();
  // The program ends at once (the window closed): what was recorded up to
  // the last wait is saved.
  void Interrupted();
  // The recording as it stands: up to the start of the last wait (the
  // inputs that came since belong to the next end), or the whole game.
  std::string Bytes() const;
  const Recording& Current() const { return r_; }

 private:
  void WaitBegins(std::int64_t waits);
  Recording r_;
  std::function<void(const std::string&)> save_;
  const Game* g_ = nullptr;
  std::int64_t saved_level_ = -1;
};

// A recording, given as a link or as a file's bytes, read; or error says why
// it cannot be.
bool ReadRecording(std::string_view text_or_bytes, bool is_link, Recording& r, std::string& error);
// A .pipelink file read whole, or a watch link if the text has a '#'.
bool LoadRecording(const std::string& file_or_link, Recording& r, std::string& error);
// The machine's options that play r back.
MachineOptions PlaybackOptions(const Recording& r);

struct CommandLine;

// What --record and --watch make of a program's start: the recorder, and
// the machine's options and the intro the game is to run with.
struct RecordingSetup {
  std::unique_ptr<GameRecorder> recorder;  // --record
  // Where the recorder says it cannot save: the machine's console, once the
  // machine is made (it saves only while the game runs on it).
  std::shared_ptr<Platform*> console = std::make_shared<Platform*>(nullptr);
  Intro intro = Intro::Shown;
  bool seeded = false;
  std::uint64_t seed = 0;
  bool instant_drawing = false;
  std::vector<RecordedInput> playback;  // --watch
  std::optional<std::int64_t> day_start_us;
};
// From the command line; false, with the reason in error, for a --watch
// that cannot be read or --record beside --watch. A recording without
// --seed gets a seed from the clocks, so that it can be played again.
bool SetUpRecording(const CommandLine& cl, RecordingSetup& s, std::string& error);

// How a playback ended against what the recording says.
struct WatchResult {
  bool reached = false;  // the game came to the recording's end
  RecordedEnd seen;
  std::string differs;  // empty when the end matches, else what differs, in one line
};
// A recording run again on the machine core in virtual time, as fast as it
// goes, to where it ends: no picture shown, no sound, no input but its own.
class RecordingRun {
 public:
  explicit RecordingRun(const Recording& r) : r_(r) {}
  // Runs action when the game's time first passes ms, in the middle of the
  // wait that crosses it; a moment the run never reaches is taken at its end.
  void At(std::int64_t ms, std::function<void(const Game&, std::int64_t ms)> action);
  // "" when the game ends where the recording says, else what differs, in
  // one line. What an action throws goes through.
  std::string Run();
  // Where the run ended (after Run).
  const RecordedEnd& Seen() const { return seen_; }

 private:
  const Recording& r_;
  std::vector<std::pair<std::int64_t, std::function<void(const Game&, std::int64_t)>>> moments_;
  RecordedEnd seen_;
};

// What the game ran to compared with the recording's end.
std::string EndDifference(const RecordedEnd& seen, const RecordedEnd& recorded);
// "seed N, level L, cursor X,Y, time left T"
std::string DescribeEnd(std::uint64_t seed, const RecordedEnd& end);

}  // namespace pipelink
