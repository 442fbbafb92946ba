#include "backends/sdl/window_colours.h"

#include <SDL.h>

#include <bit>

namespace pipelink {

bool ShowsTheColours(std::uint32_t format) {
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(format) ||
      SDL_ISPIXELFORMAT_INDEXED(format))
    return false;
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) != SDL_TRUE) return false;
  return std::popcount(r) >= 5 && std::popcount(g) >= 5 && std::popcount(b) >= 5;
}

std::string TooFewColours(SDL_Window* window) {
  // The pixels the picture goes into; a display SDL cannot draw on gives
  // none, and its own format tells why.
  const SDL_Surface* pixels = SDL_GetWindowSurface(window);
  const Uint32 format = pixels ? pixels->format->format : SDL_GetWindowPixelFormat(window);
  if (ShowsTheColours(format)) return {};
  return "the display has too few colours (the game needs 15-bit colour or more)";
}

}  // namespace pipelink
