// The program: the game on the real machine, started as its command line says.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_platform.h"
#include "flow/daily.h"
#include "flow/flow.h"
#include "flow/options.h"
#include "flow/recorded_game.h"
#include "flow/records_file.h"
#include "flow/window_icon.h"

int main(int argc, char** argv) {
  pipelink::CommandLine cl = pipelink::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto code = pipelink::AnswerWithoutWindow(cl, std::cout, std::cerr)) return *code;

  const auto now = std::chrono::system_clock::now();
  const pipelink::LocalStamp started = pipelink::LocalStampAt(now);
  pipelink::RecordsFile records(pipelink::RecordsPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  if (cl.records) {
    std::string note;
    const auto kept = records.Path().empty() ? std::nullopt : records.Load(note);
    if (!note.empty()) std::cerr << "pipelink: " << note << "\n";
    std::cout << pipelink::RecordsReport(kept.value_or(std::vector<pipelink::GameRecord>{}), started.date);
    return std::cout.flush() ? pipelink::kExitOk : pipelink::kExitFailed;
  }

  std::optional<pipelink::CivilDate> day = cl.daily_date;
  if (cl.daily) {
    std::string fault;
    if (cl.watch) fault = "--watch plays the recording's boards, not the day's: give --daily or --watch";
    if (!day && fault.empty()) day = pipelink::TodayOfBoards(now, fault);
    if (!fault.empty()) {
      std::cerr << "pipelink: " << fault << "\n";
      return pipelink::kExitUsage;
    }
    cl.seed = pipelink::DaySeed(*day);
  }

  pipelink::SdlOptions options;
  options.fullscreen = cl.fullscreen;
  options.scale = cl.scale;
  options.fill = pipelink::FillOf(cl);
  pipelink::RecordingSetup recording;
  std::string error;
  if (!pipelink::SetUpRecording(cl, recording, error)) {
    std::cerr << "pipelink: " << error << "\n";
    return pipelink::kExitUsage;
  }
  options.seeded = recording.seeded;
  options.seed = recording.seed;
  options.instant_drawing = recording.instant_drawing;
  options.log = recording.recorder.get();
  options.playback = std::move(recording.playback);
  options.day_start_us = recording.day_start_us;
  options.icon_size = 64;
  options.icon = pipelink::WindowIcon(options.icon_size);
  if (day) options.title = pipelink::DayTitle(*day) + " - Pipelink";
  auto sys = std::make_unique<pipelink::SdlPlatform>(options);
  if (recording.recorder) recording.recorder->Attach(*sys);
  // A recording watched is someone's game, not the player's record.
  if (records.Path().empty() || cl.watch)
    return pipelink::PlayGame(*sys, recording.intro, recording.recorder.get());
  return pipelink::PlayRecordedGame(*sys, recording.intro, records, started, day, recording.recorder.get());
}
