#include "backends/sdl/x_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <bit>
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
void (*g_say)(std::string_view) = nullptr;

// Xlib's own handler prints its text and exits with 1, as this does: the game
// did not end as the player chose. This runs deep inside Xlib, called from
// SDL's C code: no exception may pass through it, and the display must not be
// touched again, so the process ends here.
[[noreturn]] int Lost(Display*) {
  if (g_silence) g_silence();
  if (g_say) g_say("Pipelink: the display went away");
  _exit(1);
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler g_next_error = nullptr;

// An event sent to a window that is gone by the time the server reads the
// request (BadWindow on X_SendEvent) has nowhere to go, and nothing is lost:
// Xlib's own handler would end the game for it (seen once in a window test,
// exit code 1 mid-game). Every other error goes on as before.
int OnError(Display* display, XErrorEvent* e) {
  if (e->request_code == X_SendEvent && e->error_code == BadWindow) return 0;
  return g_next_error ? g_next_error(display, e) : 0;
}

bool OnX(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void EndAtOnceWhenLost(void (*silence)(), void (*say)(std::string_view line)) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // SDL puts in a handler of its own when video starts; it restores display
  // modes (the game never changes them) and calls Xlib's. Ours replaces it.
  const auto set = Find<decltype(&XSetIOErrorHandler)>("XSetIOErrorHandler");
  if (!set) return;
  g_silence = silence;
  g_say = say;
  set(&Lost);
  if (const auto set_error = Find<decltype(&XSetErrorHandler)>("XSetErrorHandler")) {
    const ErrorHandler before = set_error(&OnError);
    if (before != &OnError) g_next_error = before;
  }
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

namespace {

class XPut : public DirectPut {
 public:
  struct Calls {
    decltype(&XCreateGC) create_gc;
    decltype(&XFreeGC) free_gc;
    decltype(&XCreateImage) create_image;
    decltype(&XPutImage) put_image;
    decltype(&XFlush) flush;
    decltype(&XFree) release;
  };
  XPut(Display* d, Window w, Visual* v, int depth, GC gc, const Calls& x)
      : display_(d), window_(w), visual_(v), depth_(depth), gc_(gc), x_(x) {}
  ~XPut() override { x_.free_gc(display_, gc_); }

  void Put(void* pixels, int pitch, int w, int h, int x, int y, int rw, int rh) override {
    XImage* image = x_.create_image(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                    static_cast<char*>(pixels), static_cast<unsigned>(w),
                                    static_cast<unsigned>(h), 32, pitch);
    if (!image) return;
    image->byte_order = LSBFirst;  // the words as this machine holds them; Xlib swaps for the server
    x_.put_image(display_, window_, gc_, image, x, y, x, y, static_cast<unsigned>(rw),
                 static_cast<unsigned>(rh));
    x_.flush(display_);
    x_.release(image);  // the struct only: the pixels are the window's
  }

 private:
  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  Calls x_;
};

}  // namespace

std::unique_ptr<DirectPut> DirectPut::For(SDL_Window* window) {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  SDL_SysWMinfo info;
  if (!OnX(window, info)) return nullptr;
  XPut::Calls x{Find<decltype(&XCreateGC)>("XCreateGC"),
                Find<decltype(&XFreeGC)>("XFreeGC"),
                Find<decltype(&XCreateImage)>("XCreateImage"),
                Find<decltype(&XPutImage)>("XPutImage"),
                Find<decltype(&XFlush)>("XFlush"),
                Find<decltype(&XFree)>("XFree")};
  const auto attributes = Find<decltype(&XGetWindowAttributes)>("XGetWindowAttributes");
  if (!x.create_gc || !x.free_gc || !x.create_image || !x.put_image || !x.flush || !x.release || !attributes)
    return nullptr;
  Display* d = info.info.x11.display;
  const Window w = info.info.x11.window;
  XWindowAttributes a{};
  if (!attributes(d, w, &a) || !a.visual) return nullptr;
  const Visual* v = a.visual;
  if (a.depth != 24 || v->red_mask != 0xff0000 || v->green_mask != 0x00ff00 || v->blue_mask != 0x0000ff)
    return nullptr;
  GC gc = x.create_gc(d, w, 0, nullptr);
  if (!gc) return nullptr;
  return std::make_unique<XPut>(d, w, a.visual, a.depth, gc, x);
}

}  // namespace pipelink::x_display
