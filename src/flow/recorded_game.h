// A game recorded as it is played, and a recording played again to check
// where it ends (docs/RECORDING.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
  // From now on the recorder follows machine's waits; g is the game on it.
  void Follow(RealTimeMachine& machine, const Game& g);
  void Reached(const RecordedInput& input) override { r_.inputs.push_back(input); }
  // The game has ended: the end is where it stands, and it is saved.
  void GameOver();
  // The recording as it stands: up to the start of the last wait.
  std::string Bytes() const { return EncodeRecording(r_); }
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

// How a playback ended against what the recording says.
struct WatchResult {
  bool reached = false;  // the game came to the recording's end
  RecordedEnd seen;
  std::string differs;  // empty when the end matches, else what differs, in one line
};
// What the game ran to compared with the recording's end.
std::string EndDifference(const RecordedEnd& seen, const RecordedEnd& recorded);
// "seed N, level L, cursor X,Y, time left T"
std::string DescribeEnd(std::uint64_t seed, const RecordedEnd& end);

}  // namespace pipelink
