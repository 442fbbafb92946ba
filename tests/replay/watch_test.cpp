// A game recorded on the machine core with a clock that wakes late, is held
// up now and then and types keys and clicks between passes, played again by
// pipelink-replay --watch: it ends where the recording says, whole or cut
// at any wait, and a damaged or altered recording is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/recorded_game.h"
#include "game/game.h"
#include "game/state_digest.h"
#include "platform/backend.h"
#include "platform/real_time_machine.h"
#include "platform/recording.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

using namespace std::chrono_literals;

// A real clock as a game meets it: every look at it costs a few
// microseconds, every sleep ends up to 2 ms late and one in a hundred a
// third of a second late; input arrives at its own moments.
class LateBackend : public UnseenBackend {
 public:
  explicit LateBackend(std::vector<InputEvent> script) : script_(std::move(script)) {}
  MachineTime Now() override { return now_ += 3us; }
  void SleepUntil(MachineTime deadline) override {
    MachineTime wake = deadline;
    if (next_ < script_.size()) wake = std::min(wake, script_[next_].at);
    if (wake == MachineTime::max()) throw std::runtime_error("the game waits for a key nobody types");
    wake += std::chrono::microseconds(rng_() % 2000);
    if (rng_() % 100 == 0) wake += 330ms;
    now_ = std::max(now_, wake);
    if (on_wake) on_wake(now_);
  }
  void TakeInput(std::vector<InputEvent>& events) override {
    while (next_ < script_.size() && script_[next_].at <= now_) events.push_back(script_[next_++]);
  }
  std::chrono::system_clock::time_point WallClock() override {
    return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(now_.time_since_epoch());
  }

  std::function<void(MachineTime)> on_wake;

 private:
  MachineTime now_{1s};
  std::vector<InputEvent> script_;
  std::size_t next_ = 0;
  std::mt19937 rng_{32};
};

InputEvent Key(std::chrono::milliseconds at, Keystroke k) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.at = MachineTime(1s + at);
  e.key = k;
  return e;
}

InputEvent Mouse(std::chrono::milliseconds at, RawPointer::What what, double x, double y) {
  InputEvent e;
  e.kind = InputEvent::Kind::Pointer;
  e.at = MachineTime(1s + at);
  e.pointer.what = what;
  e.pointer.x = x;
  e.pointer.y = y;
  return e;
}

struct Played {
  std::string whole;               // the recording of the whole game
  std::string cut;                 // taken partway, at 6 s
  RecordedEnd end;                 // where the live game ended
  RecordedEnd cut_end;             // and where it stood when the cut was taken
  std::vector<std::string> saved;  // what the recorder saved, level by level
};

Played PlayRecorded(std::uint64_t seed, Intro intro = Intro::Skipped, std::vector<InputEvent> script = {}) {
  using W = RawPointer::What;
  if (script.empty())
    script = {
        Key(2500ms, Keystroke::Plain('f')),    Key(2511ms, Keystroke::Extended(77)),
        Key(2513ms, Keystroke::Plain('d')),    Key(3200ms, Keystroke::Extended(80)),
        Mouse(3400ms, W::MouseDown, 300, 200), Mouse(3450ms, W::MouseUp, 300, 200),
        Key(4100ms, Keystroke::Plain('s')),    Key(5000ms, Keystroke::Plain('a')),
        Key(6500ms, Keystroke::Plain('F')),    Key(7000ms, Keystroke::Extended(59)),
        Key(12000ms, Keystroke::Plain('f')),   Key(14000ms, Keystroke::Plain(27)),
        Key(15000ms, Keystroke::Plain('x')),
    };
  auto owned = std::make_unique<LateBackend>(script);
  LateBackend& backend = *owned;
  Played p;
  Recording header;
  header.seed = seed;
  header.skip_intro = intro == Intro::Skipped;
  GameRecorder recorder(header, [&](const std::string& bytes) { p.saved.push_back(bytes); });
  MachineOptions mo;
  mo.seeded = true;
  mo.seed = seed;
  mo.log = &recorder;
  RealTimeMachine machine(std::move(owned), mo);
  Game g(machine);
  recorder.Follow(machine, g);
  backend.on_wake = [&](MachineTime now) {
    if (p.cut.empty() && now >= MachineTime(7s)) {
      p.cut = recorder.Bytes();
      p.cut_end = recorder.Current().end;
    }
  };
  RunGame(g, intro);
  recorder.GameOver();
  p.whole = recorder.Bytes();
  p.end = recorder.Current().end;
  return p;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Watch, ALiveGameRecordedIsVerifiedWholeAndCut) {
  const Played p = PlayRecorded(9);
  ASSERT_FALSE(p.cut.empty());
  EXPECT_EQ(p.end.level, 2);
  // At the first wait, as each of the two levels starts, and at the end.
  EXPECT_EQ(p.saved.size(), 4u);
  test::ScratchFolder dir;
  struct Case {
    const char* what;
    std::string bytes;
    RecordedEnd end;
  };
  for (const Case& c : {Case{"whole", p.whole, p.end}, Case{"cut at 6 s", p.cut, p.cut_end},
                        Case{"saved at the second level", p.saved[2], {}}}) {
    Write(dir.path().string() + "/game.pipelink", c.bytes);
    const test::ToolRun run = test::RunTool({"--watch", "game.pipelink"}, dir.path().string());
    EXPECT_EQ(run.code, 0) << c.what << ": " << run.err;
    Recording r;
    std::string error;
    ASSERT_TRUE(DecodeRecording(c.bytes, kGameRevision, r, error)) << error;
    EXPECT_EQ(run.out, "verified: " + DescribeEnd(9, r.end) + "\n") << c.what;
  }
  char expected[96];
  std::snprintf(expected, sizeof expected, "verified: seed 9, level 2, cursor %d,%d, time left %.2f\n",
                static_cast<int>(p.end.cursor_x), static_cast<int>(p.end.cursor_y), p.end.time_left);
  Write(dir.path().string() + "/game.pipelink", p.whole);
  EXPECT_EQ(test::RunTool({"--watch", "game.pipelink"}, dir.path().string()).out, expected);
  // The same bytes as a link, whatever stands before the '#'.
  const test::ToolRun link =
      test::RunTool({"--watch", WatchLink("file:///no/such/place.pipelink", p.whole)}, dir.path().string());
  EXPECT_EQ(link.code, 0) << link.err;
  EXPECT_EQ(link.out, expected);
}

TEST(Watch, ADamagedOrAlteredRecordingIsRefusedWithALine) {
  const Played p = PlayRecorded(9);
  test::ScratchFolder dir;
  std::string link = WatchLink("https://example.org/", p.whole);
  link[link.size() / 2] = link[link.size() / 2] == 'A' ? 'B' : 'A';
  test::ToolRun run = test::RunTool({"--watch", link}, dir.path().string());
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("checksum"), std::string::npos) << run.err;
  run = test::RunTool({"--watch", WatchLink("https://example.org/", p.whole).substr(0, 60)},
                      dir.path().string());
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;

  // Sealed again with another end: it plays, and the tool says what differs.
  Recording r;
  std::string error;
  ASSERT_TRUE(DecodeRecording(p.whole, kGameRevision, r, error));
  r.end.cursor_x += 1;
  Write(dir.path().string() + "/moved.pipelink", EncodeRecording(r));
  run = test::RunTool({"--watch", "moved.pipelink"}, dir.path().string());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("cursor"), std::string::npos) << run.err;
  // The give-up taken out: the game goes another way.
  ASSERT_TRUE(DecodeRecording(p.whole, kGameRevision, r, error));
  const auto turn = std::find_if(r.inputs.begin(), r.inputs.end(),
                                 [](const RecordedInput& in) { return in.key == Keystroke::Extended(59); });
  ASSERT_NE(turn, r.inputs.end());
  r.inputs.erase(turn);
  Write(dir.path().string() + "/less.pipelink", EncodeRecording(r));
  run = test::RunTool({"--watch", "less.pipelink"}, dir.path().string());
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("does not verify: level 1 where the recording has 2"), std::string::npos) << run.err;
}

// The title, whose last loop a key ends, and the letter, which waits for
// one: keys typed during both, the wait for a key among them.
TEST(Watch, AGameWithItsTitleAndLetterIsVerified) {
  const Played p = PlayRecorded(3, Intro::Shown,
                                {Key(4000ms, Keystroke::Plain('q')), Key(12500ms, Keystroke::Plain(' ')),
                                 Key(19000ms, Keystroke::Plain(13)), Key(26000ms, Keystroke::Plain('f')),
                                 Key(26300ms, Keystroke::Extended(75)), Key(27000ms, Keystroke::Plain(27)),
                                 Key(31000ms, Keystroke::Plain('x'))});
  test::ScratchFolder dir;
  Write(dir.path().string() + "/title.pipelink", p.whole);
  const test::ToolRun run = test::RunTool({"--watch", "title.pipelink"}, dir.path().string());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "verified: " + DescribeEnd(3, p.end) + "\n");
  EXPECT_EQ(p.end.when, RecordedEnd::When::GameOver);
}

// A game picked up again: its recording run without waiting to where it was
// left, then handed to the player at the same state, the clock where it was.
TEST(Watch, AGamePickedUpAgainIsHandedOverWhereItWasLeft) {
  const Played p = PlayRecorded(9);
  Recording r;
  std::string error;
  ASSERT_TRUE(DecodeRecording(p.cut, kGameRevision, r, error)) << error;
  ASSERT_EQ(r.end.when, RecordedEnd::When::AtWait);
  MachineOptions mo = PlaybackOptions(r);
  mo.playback_until_wait = r.end.wait;
  mo.playback_speed = 0;
  auto owned = std::make_unique<LateBackend>(std::vector<InputEvent>{});
  LateBackend& backend = *owned;
  RealTimeMachine machine(std::move(owned), mo);
  Game g(machine);
  struct HandedOver {};
  const MachineTime started = backend.Now();
  machine.OnWait([&](std::int64_t waits) {
    if (waits < r.end.wait) {
      EXPECT_TRUE(machine.PlayingBack());
      return;
    }
    EXPECT_EQ(EndNow(g, RecordedEnd::When::AtWait, waits), r.end);
    EXPECT_FALSE(machine.PlayingBack());
    // Seven seconds of game, run in far less: only the machine's own
    // lateness at each wake is real.
    EXPECT_LT(backend.Now() - started, std::chrono::duration_cast<MachineClock::duration>(3s));
    throw HandedOver{};
  });
  EXPECT_THROW(RunGame(g, Intro::Skipped), HandedOver);
}

}  // namespace
}  // namespace pipelink
