// The program: the game on the real machine, started as its command line says.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_platform.h"
#include "flow/flow.h"
#include "flow/options.h"
#include "flow/window_icon.h"

int main(int argc, char** argv) {
  const pipelink::CommandLine cl =
      pipelink::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto code = pipelink::AnswerWithoutWindow(cl, std::cout, std::cerr)) return *code;

  pipelink::SdlOptions options;
  options.fullscreen = cl.fullscreen;
  options.scale = cl.scale;
  options.fill = pipelink::FillOf(cl);
  options.seeded = cl.seed.has_value();
  options.seed = cl.seed.value_or(0);
  options.instant_drawing = cl.instant_drawing;
  options.icon_size = 64;
  options.icon = pipelink::WindowIcon(options.icon_size);
  auto sys = std::make_unique<pipelink::SdlPlatform>(options);
  return pipelink::PlayGame(*sys, cl.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown);
}
