#include "flow/program.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/real_time_machine.h"

namespace pipelink {
namespace {

// A machine with no screen: its clock moves only when it sleeps, and its
// graphics never start.
class NoScreen : public UnseenBackend {
 public:
  explicit NoScreen(std::vector<std::string>& console) : console_(console) {}
  MachineTime Now() override { return now_; }
  void SleepUntil(MachineTime deadline) override { now_ = std::max(now_, deadline); }
  void TakeInput(std::vector<InputEvent>&) override {}
  std::chrono::system_clock::time_point WallClock() override { return {}; }
  int StartGraphics() override { return 3; }
  std::string GraphicsError(int) override { return "no screen here"; }
  bool OpenAudio(const ToneClock&, std::string&) override { return false; }
  void ConsoleLine(std::string_view line) override { console_.emplace_back(line); }

 private:
  MachineTime now_{};
  std::vector<std::string>& console_;
};

// What RunProgram did with a command line.
struct ProgramRun {
  int code = -1;
  std::optional<Answer> answer;
  std::optional<WindowOptions> made;  // what the machine was made with
  std::vector<std::string> console;
};

// The machine fails to start its graphics, so a game ends right after it
// has begun, as a program's does on a machine without a display.
ProgramRun RunWith(const std::vector<std::string>& args) {
  ProgramRun r;
  const MakeMachine make = [&](const WindowOptions& options) {
    r.made = options;
    return std::make_unique<RealTimeMachine>(std::make_unique<NoScreen>(r.console), options);
  };
  r.code = RunProgram(args, make, [&](const Answer& a) {
    r.answer = a;
    return a.code;
  });
  return r;
}

TEST(Program, AnswersWithoutAMachineWhenTheLineAsksNoGame) {
  const struct {
    std::vector<std::string> args;
    int code;
    bool on_out;
  } table[] = {
      {{"--help"}, kExitOk, true},
      {{"--seed", "3", "--version"}, kExitOk, true},
      {{"--scale", "0"}, kExitUsage, false},
      {{"game"}, kExitUsage, false},
  };
  for (const auto& t : table) {
    const ProgramRun r = RunWith(t.args);
    EXPECT_EQ(r.code, t.code) << t.args[0];
    ASSERT_TRUE(r.answer) << t.args[0];
    EXPECT_EQ(r.answer->code, t.code);
    EXPECT_EQ(r.answer->out.empty(), !t.on_out) << t.args[0];
    EXPECT_EQ(r.answer->err.empty(), t.on_out) << t.args[0];
    EXPECT_FALSE(r.made) << t.args[0];
    EXPECT_TRUE(r.console.empty());
  }
}

TEST(Program, MakesTheMachineWithWhatTheLineAskedAndPlaysOnIt) {
  const ProgramRun r =
      RunWith({"--seed", "77", "--instant-drawing", "--fullscreen", "--scale=2", "--skip-intro"});
  EXPECT_FALSE(r.answer);
  ASSERT_TRUE(r.made);
  EXPECT_TRUE(r.made->seeded);
  EXPECT_EQ(r.made->seed, 77u);
  EXPECT_TRUE(r.made->instant_drawing);
  EXPECT_TRUE(r.made->fullscreen);
  EXPECT_EQ(r.made->scale, 2);
  // The graphics failure's exit code and its one line, as every program's.
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.console, std::vector<std::string>{"Graphics error: no screen here"});

  const ProgramRun plain = RunWith({});
  ASSERT_TRUE(plain.made);
  EXPECT_FALSE(plain.made->seeded);
  EXPECT_FALSE(plain.made->instant_drawing);
  EXPECT_FALSE(plain.made->fullscreen);
  EXPECT_EQ(plain.made->scale, 0);
}

}  // namespace
}  // namespace pipelink
