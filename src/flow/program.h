// One way in for every program: its command line read, then the game on the
// machine its backend makes. A program's main only turns its platform's
// arguments into a list of strings and says how to make its machine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/options.h"

namespace pipelink {

class RealTimeMachine;

// The machine the game plays on, started with what the command line asked
// (the day's title, a recording's seed and input included).
using MakeMachine = std::function<std::unique_ptr<RealTimeMachine>(const WindowOptions& options)>;

// Where an answer without a game goes (--help, --version, --records, a bad
// command line); the exit code it makes.
using Answered = std::function<int(const Answer& answer)>;

struct ProgramPlaces {
  // The player's records file; empty: the program keeps none.
  std::string records;
};

// A program's whole run; args without the program's name. --help,
// --version, --records and a bad command line are answered with no machine
// made. Otherwise the game plays on the machine make gives (recorded, played
// back, with the day's boards, its end added to the records, as the line
// asks), and the exit code is the one an end at once carried, or 0 after the
// closing screen.
int RunProgram(const std::vector<std::string>& args, const MakeMachine& make, const Answered& answered,
               const ProgramPlaces& places = {});

// The answer on standard output and the error stream, as a program started
// from a terminal gives it: its code, or 1 when an answer that must arrive
// could not be written.
int AnswerOnConsole(const Answer& answer);

}  // namespace pipelink
