// The 640x480 picture in a window of any size: where it goes, and the
// window's pixels drawn from the screen's entries. Plain functions over
// plain buffers, so every size can be checked without a window.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.h"

namespace pipelink {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The screen, in its own pixels.
inline constexpr int kScreenW = Graphics::kWidth;
inline constexpr int kScreenH = Graphics::kHeight;
inline constexpr PixelRect kWholeScreen{0, 0, kScreenW, kScreenH};

// The smallest rectangle holding both.
PixelRect Union(const PixelRect& a, const PixelRect& b);
// What both cover; empty when nothing.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

// How a window larger than 640x480 is filled. Whole: by the largest whole
// factor that fits. Sharp: as large as fits, 4:3 kept, each screen pixel a
// block of floor(s) or ceil(s) window pixels on each side (s the scale), so
// no pixel is blurred.
enum class PixelFill : std::uint8_t { Whole, Sharp };

// Where the picture goes in a window of w x h device pixels, centred, by
// fill; in a window smaller than 640x480 either way shrunk to fit with its
// 4:3 shape kept. Every machine that scales the picture (the window, the
// Windows program, the page) takes its size from here.
PixelRect PicturePlace(int w, int h, PixelFill fill);

// The window pixels that show any of the screen rectangle screen.
PixelRect WindowRectOf(const PixelRect& screen, const PixelRect& place);

// The point of the screen under the middle of window pixel (x, y), in screen
// pixels with their fractions: what the pointer is over. Outside the
// picture it lies outside 0..640 x 0..480.
struct ScreenPoint {
  double x = 0, y = 0;
};
ScreenPoint ScreenPointOf(int x, int y, const PixelRect& place);

// The window size for a whole factor of 640x480 on a desktop whose usable
// area is desktop_w x desktop_h: factor scale if it fits, else the largest
// whole factor that fits, else the largest 4:3 size that fits. scale 0
// asks for the largest whole factor up to max_auto.
struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize ChooseWindowSize(int scale, int desktop_w, int desktop_h, int max_auto);

// The screen column (or row) window pixel d of a picture span long shows
// when the picture is enlarged: the one under its middle.
int ScreenPixelUnder(int d, int span, int screen);

// Draws the window pixels of rect (clipped to place) into out, a 32-bit
// 0xAARRGGBB buffer whose first pixel is rect's top left corner and whose
// rows are pitch pixels apart. Each window pixel is the
// screen pixel under its middle when the picture is enlarged (by any
// factor, whole or not), and the average of the
// screen pixels it covers when the picture is shrunk, so thin lines stay
// visible on a small desktop.
void DrawPicture(const std::uint8_t* entries, const std::array<std::uint32_t, 16>& colours,
                 const PixelRect& place, const PixelRect& rect, std::uint32_t* out, int pitch);

// The entries' colours (Graphics::EntryColours, 0x00RRGGBB) as 32-bit words
// whose bytes lie in memory, on a little-endian machine, as R, G, B, 255 (a
// canvas's pixels) or as B, G, R, 0 (a Windows colour table's entries).
enum class ColourBytes { kRgba, kBgr0 };
std::array<std::uint32_t, 16> EntryColoursAs(const std::array<std::uint32_t, 16>& colours, ColourBytes bytes);

}  // namespace pipelink
