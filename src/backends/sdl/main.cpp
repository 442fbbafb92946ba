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
#include "flow/records_file.h"
#include "flow/window_icon.h"

int main(int argc, char** argv) {
  const pipelink::CommandLine cl =
      pipelink::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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

  pipelink::SdlOptions options;
  options.fullscreen = cl.fullscreen;
  options.scale = cl.scale;
  options.seeded = cl.seed.has_value();
  options.seed = cl.seed.value_or(0);
  std::optional<pipelink::CivilDate> day = cl.daily_date;
  if (cl.daily) {
    std::string fault;
    if (!day) day = pipelink::TodayOfBoards(now, fault);
    if (!day) {
      std::cerr << "pipelink: " << fault << "\n";
      return pipelink::kExitUsage;
    }
    options.seeded = true;
    options.seed = pipelink::DaySeed(*day);
    options.title = pipelink::DayTitle(*day) + " - Pipelink";
  }
  options.instant_drawing = cl.instant_drawing;
  options.icon_size = 64;
  options.icon = pipelink::WindowIcon(options.icon_size);
  auto sys = std::make_unique<pipelink::SdlPlatform>(options);
  const pipelink::Intro intro = cl.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown;
  if (records.Path().empty()) return pipelink::PlayGame(*sys, intro);
  return pipelink::PlayRecordedGame(*sys, intro, records, started, day);
}
