// Which window pixels show the game's colours: red, green and blue bits of
// their own, at least 5 of each.
#include "backends/sdl/window_colours.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace pipelink {
namespace {

TEST(WindowColours, FifteenBitsAndMoreShowThem) {
  const struct {
    std::uint32_t format;
    bool shows;
  } cases[] = {
      {SDL_PIXELFORMAT_RGB888, true},
      {SDL_PIXELFORMAT_ARGB8888, true},
      {SDL_PIXELFORMAT_BGR888, true},
      {SDL_PIXELFORMAT_RGB24, true},
      {SDL_PIXELFORMAT_ARGB2101010, true},
      {SDL_PIXELFORMAT_RGB565, true},
      {SDL_PIXELFORMAT_RGB555, true},
      {SDL_PIXELFORMAT_ARGB1555, true},
      // Too few bits of a channel, a colour map, or no known format at all.
      {SDL_PIXELFORMAT_RGB332, false},
      {SDL_PIXELFORMAT_RGB444, false},
      {SDL_PIXELFORMAT_ARGB4444, false},
      {SDL_PIXELFORMAT_INDEX8, false},
      {SDL_PIXELFORMAT_INDEX4MSB, false},
      {SDL_PIXELFORMAT_INDEX1LSB, false},
      {SDL_PIXELFORMAT_YV12, false},
      {SDL_PIXELFORMAT_UNKNOWN, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShowsTheColours(c.format), c.shows) << SDL_GetPixelFormatName(c.format);
}

}  // namespace
}  // namespace pipelink
