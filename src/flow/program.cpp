#include "flow/program.h"

#include <cstdio>

#include "game/game.h"
#include "platform/platform.h"

namespace pipelink {

namespace {

void Write(std::FILE* to, const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

}  // namespace

void AnswerOnConsole(const Answer& answer) {
  Write(stdout, answer.out);
  Write(stderr, answer.err);
}

int RunProgram(const std::vector<std::string>& args, const MakeMachine& make, const Answered& answered,
               const GameWatch& watch) {
  const CommandLine cl = ParseCommandLine(args);
  if (const std::optional<Answer> answer = AnswerWithoutWindow(cl)) {
    answered(*answer);
    return answer->code;
  }
  return PlayProgram(cl, make, watch);
}

int PlayProgram(const CommandLine& cl, const MakeMachine& make, const GameWatch& watch) {
  const std::unique_ptr<Platform> sys = make(cl.options);
  const auto game = std::make_unique<Game>(*sys);  // too large for the stack
  if (watch.begun) watch.begun(*game);
  int code = kExitOk;
  try {
    RunGame(*game, cl.IntroAsked());
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (...) {
    if (watch.ended) watch.ended(*game);
    throw;
  }
  if (watch.ended) watch.ended(*game);
  return code;
}

}  // namespace pipelink
