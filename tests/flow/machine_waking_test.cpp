// The whole game on the real-time machine core, in virtual time: a backend
// whose clock moves only when the core sleeps, and keys typed as a player
// types them through every stretch of waits the game has (the title, the
// letter, the reveal, a dissolve, overtime). Whatever came before, a key in
// a level is answered at once, and the level sleeps as a quiet one does.
// Drawing takes no time here: with it, a key that comes while the board is
// being repainted waits for the repaint, as it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/pc_keys.h"
#include "platform/real_time_machine.h"

namespace pipelink {
namespace {

using namespace std::chrono_literals;
using Duration = MachineClock::duration;

const MachineTime kStart = MachineTime(1000s);

struct OutOfTime {};

class VirtualBackend : public UnseenBackend {
 public:
  void Type(MachineTime at, Keystroke key) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.at = at;
    e.key = key;
    script_.insert(std::upper_bound(script_.begin(), script_.end(), e,
                                    [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; }),
                   e);
  }

  MachineTime Now() override { return now_; }
  void SleepUntil(MachineTime deadline) override {
    ++sleeps;
    MachineTime wake = deadline;
    if (!script_.empty()) wake = std::min(wake, script_.front().at);
    if (wake == MachineTime::max() || wake > kStart + 30min) throw OutOfTime{};
    now_ = std::max(now_, wake);
  }
  void TakeInput(std::vector<InputEvent>& events) override {
    while (!script_.empty() && script_.front().at <= now_) {
      events.push_back(script_.front());
      script_.pop_front();
    }
  }
  std::chrono::system_clock::time_point WallClock() override {
    return std::chrono::system_clock::time_point(std::chrono::hours(12)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(now_ - kStart);
  }

  long sleeps = 0;

 private:
  MachineTime now_ = kStart;
  std::deque<InputEvent> script_;
};

// Each key from its arrival to the first picture after the game read it.
class Answers : public MachineProbe {
 public:
  struct Answer {
    MachineTime arrived, shown;
  };
  void KeyQueued(MachineTime event) override { queued_.push_back(event); }
  void KeyRead() override {
    if (queued_.empty()) return;
    read_.push_back(queued_.front());
    queued_.pop_front();
  }
  void KeysAnswered(MachineTime when) override {
    for (MachineTime e : read_) answers.push_back({e, when});
    read_.clear();
  }
  std::vector<Answer> answers;

 private:
  std::deque<MachineTime> queued_;
  std::vector<MachineTime> read_;
};

// A player's session, steered at each sleep of the machine by what the game
// shows: in each level, a quiet stretch, then arrow keys at uneven gaps.
struct Session {
  enum class Step { Title, Letter, FirstLevel, SecondLevel, Overtime, Closing, Done };

  Session() {
    auto backend = std::make_unique<VirtualBackend>();
    b = backend.get();
    m = std::make_unique<RealTimeMachine>(
        std::move(backend), MachineOptions{.seeded = true, .seed = 1, .instant_drawing = true}, &answers);
    g = std::make_unique<Game>(*m);
    m->OnSleep([this] { Steer(); });
  }

  void Run() {
    try {
      RunGame(*g);
    } catch (const OutOfTime&) {
      ADD_FAILURE() << "the session did not end";
    }
  }

  // Keys typed in a level's play, and the sleeps of a quiet stretch before
  // them.
  struct Burst {
    std::string after;
    MachineTime from, to;
    long quiet_sleeps = 0;
    Duration quiet{};
  };
  std::vector<Burst> bursts;

  void Steer() {
    const MachineTime now = b->Now();
    const Phase phase = g->Flow.CurrentPhase;
    switch (step) {
      case Step::Title:
        // At the title's last loop: a key ends it, and the next one arrives
        // while the dissolve runs and the letter is drawn.
        if (phase == Phase::Title && now >= kStart + 15s) {
          b->Type(now + 1ms, Keystroke::Plain(' '));
          b->Type(now + 301ms, Keystroke::Plain(' '));
          step = Step::Letter;
        }
        break;
      case Step::Letter:
        if (phase == Phase::Notice && !mark) mark = now;
        if (mark && now >= *mark + 5s) {
          b->Type(now + 1ms, Keystroke::Plain(' '));
          Next(Step::FirstLevel);
        }
        break;
      case Step::FirstLevel:
      case Step::SecondLevel:
      case Step::Overtime:
        Level(now);
        break;
      case Step::Closing:
        if (phase == Phase::Closing && !mark) mark = now;
        if (mark && now >= *mark + 5s) {
          b->Type(now + 1ms, Keystroke::Plain(' '));
          Next(Step::Done);
        }
        break;
      case Step::Done:
        break;
    }
  }

  void Level(MachineTime now) {
    if (typing) {
      if (now > bursts.back().to + 1s)
        Next(step == Step::FirstLevel    ? Step::SecondLevel
             : step == Step::SecondLevel ? Step::Overtime
                                         : Step::Closing);
      return;
    }
    const bool second = step != Step::FirstLevel;
    if (g->Flow.CurrentPhase != Phase::Level || g->Flow.LevelsStarted != (second ? 2 : 1)) return;
    if (step == Step::Overtime && g->Clock.Overtime <= 0) return;
    // The level's dissolve and reveal are long over by then; the last 5 s
    // before the keys are a quiet stretch.
    if (!mark) mark = now + (step == Step::Overtime ? 1s : 12s);
    if (!quiet_from && now >= *mark - 5s) {
      quiet_from = now;
      sleeps_at_quiet = b->sleeps;
    }
    if (now < *mark) return;
    {
      typing = true;
      Burst burst{step == Step::FirstLevel    ? "the title and the letter"
                  : step == Step::SecondLevel ? "a dissolve and the reveal"
                                              : "overtime's first second",
                  now, now, 0, 0s};
      burst.quiet_sleeps = b->sleeps - sleeps_at_quiet;
      burst.quiet = now - *quiet_from;
      // Right and left in turn, 30 to 90 ms apart.
      MachineTime at = now;
      for (int i = 0; i < 40; ++i) {
        at += 30ms + std::chrono::milliseconds((i * 37) % 61) + std::chrono::microseconds((i * 311) % 997);
        b->Type(at, Keystroke::Extended(i % 2 ? pc::kLeft : pc::kRight));
      }
      burst.to = at;
      bursts.push_back(burst);
      // F1 gives the first level up; the second is left to run out of time;
      // Esc ends the game in overtime.
      if (step == Step::FirstLevel) b->Type(at + 500ms, Keystroke::Extended(pc::kF1));
      if (step == Step::Overtime) b->Type(at + 500ms, Keystroke::Plain(pc::kEsc));
    }
  }

  void Next(Step s) {
    step = s;
    mark.reset();
    quiet_from.reset();
    typing = false;
  }

  VirtualBackend* b;
  Answers answers;
  std::unique_ptr<RealTimeMachine> m;
  std::unique_ptr<Game> g;
  Step step = Step::Title;
  std::optional<MachineTime> mark;
  bool typing = false;
  std::optional<MachineTime> quiet_from;
  long sleeps_at_quiet = 0;
};

TEST(MachineWaking, EveryKeyInALevelIsAnsweredAtOnceWhateverCameBefore) {
  Session s;
  s.Run();
  EXPECT_EQ(s.step, Session::Step::Done);
  EXPECT_EQ(s.g->Flow.CurrentPhase, Phase::Ended);
  ASSERT_EQ(s.bursts.size(), 3u);
  for (const Session::Burst& burst : s.bursts) {
    int answered = 0;
    for (const Answers::Answer& a : s.answers.answers) {
      if (a.arrived < burst.from || a.arrived > burst.to) continue;
      ++answered;
      EXPECT_LE(a.shown - a.arrived, 1ms)
          << "after " << burst.after << ": the key at "
          << std::chrono::duration<double>(a.arrived - kStart).count() << " s";
    }
    EXPECT_EQ(answered, 40) << "after " << burst.after;
  }
  // A level left alone sleeps as a quiet one does: the time bar's pixels.
  // In overtime the walls move.
  for (std::size_t i = 0; i < 2; ++i) {
    const Session::Burst& burst = s.bursts[i];
    const double seconds = std::chrono::duration<double>(burst.quiet).count();
    ASSERT_GT(seconds, 4.0);
    EXPECT_LE(static_cast<double>(burst.quiet_sleeps) / seconds, 6.0) << "after " << burst.after;
  }
}

}  // namespace
}  // namespace pipelink
