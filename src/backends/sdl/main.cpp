// The program: the game in an SDL window, started as its command line says.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_platform.h"
#include "flow/program.h"
#include "flow/records_file.h"
#include "flow/window_icon.h"

int main(int argc, char** argv) {
  // Skips the program's own name. The lambda builds the window platform only when called with the
  // window options, so nothing of SDL is set up here beforehand.
  return pipelink::RunProgram(std::vector<std::string>(argv + 1, argv + argc),
                              [](const pipelink::WindowOptions& options) {
                                pipelink::SdlOptions sdl{options};
                                // Set before the icon is made, since WindowIcon takes the size and
                                // the platform needs pixels and size to agree.
                                sdl.icon_size = 64;
                                sdl.icon = pipelink::WindowIcon(sdl.icon_size);
                                return std::make_unique<pipelink::SdlPlatform>(sdl);
                              },
                              pipelink::AnswerOnConsole,
                              {pipelink::RecordsPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))});
}
