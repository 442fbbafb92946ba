// Whether a window can show the game's colours. The picture is made in 8
// bits a channel and converted to the window's pixels, which takes red, green
// and blue bits of their own, at least 5 of each: a 15-bit display shows the
// 6-bit colours with at most a step of a fade lost. A display of 256 colours
// or fewer gets no window pixels from SDL at all.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace pipelink {

// Pixels of this SDL pixel format show the game's colours.
bool ShowsTheColours(std::uint32_t sdl_pixel_format);

// Empty when window's pixels show the game's colours; otherwise why not, as
// one line for the player.
std::string TooFewColours(SDL_Window* window);

}  // namespace pipelink
