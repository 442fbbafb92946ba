// The little the SDL machine asks of the X server itself, through the Xlib
// that SDL's X11 driver has loaded. Nothing here does anything when the
// window is not on X.
#pragma once

#include <memory>
#include <string_view>

struct SDL_Window;

namespace pipelink::x_display {

// From now on a broken connection to the display ends the program at once
// with exit code 1: silence() runs, say() is given one console line, and
// nothing of the display or of SDL's video is touched again. An event sent
// to a window that is already gone no longer ends the program.
void EndAtOnceWhenLost(void (*silence)(), void (*say)(std::string_view line));

// Whether a window manager looks after window's display. Without one
// nobody acts on a request for fullscreen, so the window must cover the
// screen by itself. True for a window not on X.
bool WindowManagerRuns(SDL_Window* window);

// Sends a rectangle of the window's pixels to the X server as plain image
// data and goes on without waiting: SDL's shared-memory put waits for the
// server every time, and that wait is the game's only reason to stop
// between sleeps. For small rectangles (the time bar's pixel, a turned
// link); the data goes through the connection. Only for a window whose
// pixels are 32-bit 0x00RRGGBB words, as the X server's visual has them.
class DirectPut {
 public:
  // Null when the window is not on X or its visual is of another kind.
  static std::unique_ptr<DirectPut> For(SDL_Window* window);
  virtual ~DirectPut() = default;
  // pixels: the window's w x h pixels, pitch bytes a row; sends rect of them.
  virtual void Put(void* pixels, int pitch, int w, int h, int x, int y, int rw, int rh) = 0;
};

}  // namespace pipelink::x_display
