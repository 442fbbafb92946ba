#include "platform/sdl/x_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace pipelink::x_display {

namespace {

// A function of the Xlib already in the process, or null.
template <typename F>
F Find(const char* name) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return nullptr;
  void* symbol = dlsym(xlib, name);
  dlclose(xlib);  // SDL keeps it loaded
  F f = nullptr;
  if (symbol) std::memcpy(&f, &symbol, sizeof f);
  return f;
}

void (*g_silence)() = nullptr;

// Xlib's own handler prints its text and exits with 1, as this does: the game
// did not end as the player chose. This runs deep inside Xlib, called from
// SDL's C code: no exception may pass through it, and the display must not be
// touched again, so the process ends here.
[[noreturn]] int Lost(Display*) {
  if (g_silence) g_silence();
  static constexpr char kLine[] = "Pipelink: the display went away\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

bool OnX(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void EndAtOnceWhenLost(void (*silence)()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // SDL puts in a handler of its own when video starts; it restores display
  // modes (the game never changes them) and calls Xlib's. Ours replaces it.
  const auto set = Find<decltype(&XSetIOErrorHandler)>("XSetIOErrorHandler");
  if (!set) return;
  g_silence = silence;
  set(&Lost);
}

bool WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!OnX(window, info)) return true;
  const auto intern = Find<decltype(&XInternAtom)>("XInternAtom");
  const auto owner = Find<decltype(&XGetSelectionOwner)>("XGetSelectionOwner");
  const auto property = Find<decltype(&XGetWindowProperty)>("XGetWindowProperty");
  const auto release = Find<decltype(&XFree)>("XFree");
  const auto root_of = Find<decltype(&XDefaultRootWindow)>("XDefaultRootWindow");
  const auto screen_of = Find<decltype(&XDefaultScreen)>("XDefaultScreen");
  if (!intern || !owner || !property || !release || !root_of || !screen_of) return true;
  Display* d = info.info.x11.display;
  // An ICCCM window manager owns the selection WM_S<screen> while it runs.
  const std::string selection = "WM_S" + std::to_string(screen_of(d));
  const Atom wm_s = intern(d, selection.c_str(), False);
  if (wm_s != None && owner(d, wm_s) != None) return true;
  // An EWMH one names its check window on the root.
  const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      property(d, root_of(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data);
  if (data) release(data);
  return status == Success && type == XA_WINDOW && items == 1;
}

}  // namespace pipelink::x_display
