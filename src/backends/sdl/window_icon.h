// The window's own icon, for the window manager's task bar and switcher.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace pipelink {

// pixels: size x size, row by row, 0x00RRGGBB, all opaque. Nothing happens
// for an empty picture or where the system shows no icons.
void SetWindowIcon(SDL_Window* window, const std::vector<std::uint32_t>& pixels, int size);

}  // namespace pipelink
