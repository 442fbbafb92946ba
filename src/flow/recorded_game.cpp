#include "flow/recorded_game.h"

#include <cstdio>
#include <utility>

#include "game/game.h"
#include "game/state_digest.h"

namespace pipelink {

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
  r_.revision = kGameRevision;
  r_.inputs.clear();
}

void GameRecorder::Follow(RealTimeMachine& machine, const Game& g) {
  g_ = &g;
  r_.day_start_us = machine.DayStartUs();
  machine.OnWait([this](std::int64_t waits) { WaitBegins(waits); });
}

void GameRecorder::WaitBegins(std::int64_t waits) {
  r_.end = EndNow(*g_, RecordedEnd::When::AtWait, waits);
  if (save_ && g_->Flow.LevelsStarted != saved_level_) {
    saved_level_ = g_->Flow.LevelsStarted;
    save_(Bytes());
  }
}

void GameRecorder::GameOver() {
  if (!g_) return;
  r_.end = EndNow(*g_, RecordedEnd::When::GameOver, r_.end.wait);
  if (save_) save_(Bytes());
}

bool ReadRecording(std::string_view text_or_bytes, bool is_link, Recording& r, std::string& error) {
  std::string bytes;
  if (is_link) {
    if (!RecordingBytesFromLink(text_or_bytes, bytes, error)) return false;
    text_or_bytes = bytes;
  }
  return DecodeRecording(text_or_bytes, kGameRevision, r, error);
}

namespace {
std::string TimeLeftText(double t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", t);
  return buf;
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
  if (seen.time_left != want.time_left)
    add("time left " + TimeLeftText(seen.time_left) + " where the recording has " +
        TimeLeftText(want.time_left));
  if (d.empty() && seen.digest != want.digest) add("the board or the view differs from the recording's");
  return d;
}

}  // namespace pipelink
