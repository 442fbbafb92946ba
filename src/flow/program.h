// One way in for every program: its command line read, then the game on the
// machine its backend makes. A program's main only turns its platform's
// arguments into a list of strings and says how to make its machine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/options.h"

namespace pipelink {

class Platform;
struct Game;

// The machine the game plays on, started with what the command line asked.
using MakeMachine = std::function<std::unique_ptr<Platform>(const WindowOptions& options)>;

// What a program may look at as the game goes: begun once the game is made,
// before it starts; ended once it has ended, however it ended.
struct GameWatch {
  std::function<void(const Game&)> begun;
  std::function<void(const Game&)> ended;
};

// Where the answer to --help, --version or a bad command line goes.
using Answered = std::function<void(const Answer& answer)>;

// A program's whole run; args without the program's name. --help, --version
// and a bad command line are answered with no machine made, and the answer's
// code is the exit code. Otherwise the game plays on the machine make gives,
// and the exit code is the one an end at once carried, or 0 after the
// closing screen.
int RunProgram(const std::vector<std::string>& args, const MakeMachine& make, const Answered& answered,
               const GameWatch& watch = {});

// The game of a command line already read and asking for the game, on the
// machine make gives: RunProgram's second half, for a program whose
// arguments are no command line of words (the page's address).
int PlayProgram(const CommandLine& cl, const MakeMachine& make, const GameWatch& watch = {});

// The answer on standard output and the error stream, as a program started
// from a terminal gives it.
void AnswerOnConsole(const Answer& answer);

}  // namespace pipelink
