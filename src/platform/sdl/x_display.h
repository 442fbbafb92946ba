// The little the SDL machine asks of the X server itself, through the Xlib
// that SDL's X11 driver has loaded. Nothing here does anything when the
// window is not on X.
#pragma once

struct SDL_Window;

namespace pipelink::x_display {

// From now on a broken connection to the display ends the program at once
// with exit code 0: silence() runs, one line goes to stderr, and nothing of
// the display or of SDL's video is touched again.
void EndAtOnceWhenLost(void (*silence)());

// Whether a window manager looks after window's display. Without one
// nobody acts on a request for fullscreen, so the window must cover the
// screen by itself. True for a window not on X.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace pipelink::x_display
