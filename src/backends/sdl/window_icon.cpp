/*
 * Gives a window its icon through a temporary SDL surface.
 */
#include "backends/sdl/window_icon.h"

#include <SDL.h>

namespace pipelink {

void SetWindowIcon(SDL_Window* window, const std::vector<std::uint32_t>& pixels, int size) {
  if (!window || size <= 0 || pixels.size() != static_cast<std::size_t>(size) * size) return;
  std::vector<std::uint32_t> argb(pixels);
  // ARGB8888 reads a zero top byte as transparent: 0x00ff0000 becomes 0xffff0000, opaque red.
  for (std::uint32_t& p : argb) p |= 0xff000000u;
  // The surface borrows argb's memory, so argb must outlive it.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  // SDL copies the pixels into the window's property.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace pipelink
