/*
 * Takes a program from its argument list to its exit code. RunProgram parses the line and, if it
 * can be answered without a game, passes the answer to the caller's Answered function; otherwise
 * PlayProgram settles the records report, the day's seed and the recording, in that order, before
 * it has a machine made and starts the game. Faults found on the way go out through the same
 * Answered function, so no machine exists yet when one is reported. AnswerOnConsole is such a
 * function for programs with standard output and error streams.
 */
#include "flow/program.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "flow/daily.h"
#include "flow/recorded_game.h"
#include "flow/records.h"
#include "flow/records_file.h"
#include "platform/real_time_machine.h"

namespace pipelink {

namespace {

bool Write(std::FILE* to, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), to);
  // Output is buffered, so a failed write may show only at the flush; ferror also catches one that
  // failed earlier on the same stream.
  return std::fflush(to) == 0 && !std::ferror(to);
}

Answer Refused(std::string fault) { return {kExitUsage, {}, "pipelink: " + std::move(fault) + "\n"}; }

// The game of a command line read and asking for the game.
int PlayProgram(CommandLine cl, const MakeMachine& make, const Answered& answered,
                const ProgramPlaces& places);

}  // namespace

int AnswerOnConsole(const Answer& answer) {
  const bool written = Write(stdout, answer.out);
  Write(stderr, answer.err);
  // A lost answer changes the exit code only when must_arrive is set. A failure on the error
  // stream is not counted.
  return answer.must_arrive && !written ? kExitFailed : answer.code;
}

int RunProgram(const std::vector<std::string>& args, const MakeMachine& make, const Answered& answered,
               const ProgramPlaces& places) {
  const CommandLine cl = ParseCommandLine(args);
  if (const std::optional<Answer> answer = AnswerWithoutWindow(cl)) return answered(*answer);
  return PlayProgram(cl, make, answered, places);
}

namespace {

// Takes the command line by value because the day's seed is written into it below.
int PlayProgram(CommandLine cl, const MakeMachine& make, const Answered& answered,
                const ProgramPlaces& places) {
  // The clock is read once, so the start stamp and today's boards cannot fall on two sides of
  // midnight.
  const auto now = std::chrono::system_clock::now();
  const LocalStamp started = LocalStampAt(now);
  RecordsFile records(places.records);
  // Comes before the day and the recording are looked at, so --records answers and ends whatever
  // other options stand beside it.
  if (cl.records) {
    std::string note;
    // With no records path nothing is loaded. That case and a load that gives nothing both print
    // the report of an empty list; a note from Load goes to the error stream, and the code stays
    // kExitOk.
    const auto kept = records.Path().empty() ? std::nullopt : records.Load(note);
    Answer a{kExitOk, RecordsReport(kept.value_or(std::vector<GameRecord>{}), started.date), {}};
    if (!note.empty()) a.err = "pipelink: " + note + "\n";
    a.must_arrive = true;
    return answered(a);
  }

  std::optional<CivilDate> day = cl.daily_date;
  if (cl.daily) {
    std::string fault;
    if (cl.watch) fault = "--watch plays the recording's boards, not the day's: give --daily or --watch";
    // Today is looked up only when no date was given and no fault was found, so the complaint
    // about --watch is not overwritten.
    if (!day && fault.empty()) day = TodayOfBoards(now, fault);
    if (!fault.empty()) return answered(Refused(fault));
    // Must be done before SetUpRecording, which copies the seed from cl and would draw one from
    // the clocks for --record if seeded were still false.
    cl.options.seeded = true;
    cl.options.seed = DaySeed(*day);
  }

  RecordingSetup recording;
  std::string error;
  if (!SetUpRecording(cl, recording, error)) return answered(Refused(error));
  WindowOptions options = cl.options;
  options.fill = FillOf(cl);
  // From here on the values in recording count, not those in cl: a watched recording brings its
  // own seed and drawing option.
  options.seeded = recording.seeded;
  options.seed = recording.seed;
  options.instant_drawing = recording.instant_drawing;
  // A bare pointer: recording is declared before sys and so is destroyed after it, which keeps the
  // recorder alive as long as the machine.
  options.log = recording.recorder.get();
  options.playback = std::move(recording.playback);
  options.day_start_us = recording.day_start_us;
  if (day) options.title = DayTitle(*day) + " - Pipelink";

  // The machine must exist before the console pointer can be filled in. The recorder's save
  // function shares that pointer and reads it only when a save fails.
  const std::unique_ptr<RealTimeMachine> sys = make(options);
  *recording.console = sys.get();
  if (recording.recorder) recording.recorder->Attach(*sys);
  // A recording watched is someone's game, not the player's record.
  if (records.Path().empty() || cl.watch) return PlayGame(*sys, recording.intro, recording.recorder.get());
  // The function passed last reads the clock anew at each call, so after midnight it gives a later
  // date than started.
  return PlayRecordedGame(*sys, recording.intro, records, started, day, recording.recorder.get(),
                          [] { return LocalStampAt(std::chrono::system_clock::now()).date; });
}

}  // namespace

}  // namespace pipelink
