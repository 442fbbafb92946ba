// The program: the game on the real machine, started as its command line says.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_platform.h"
#include "flow/flow.h"
#include "flow/options.h"
#include "flow/recorded_game.h"
#include "flow/window_icon.h"

int main(int argc, char** argv) {
  const pipelink::CommandLine cl =
      pipelink::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto code = pipelink::AnswerWithoutWindow(cl, std::cout, std::cerr)) return *code;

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
  auto sys = std::make_unique<pipelink::SdlPlatform>(options);
  if (recording.recorder) recording.recorder->Attach(*sys);
  return pipelink::PlayGame(*sys, recording.intro, recording.recorder.get());
}
