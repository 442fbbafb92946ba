#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/gestures.h"
#include "platform/schedule.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/window_colours.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/x_display.h"

namespace pipelink {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenW = Graphics::kWidth;
constexpr int kScreenH = Graphics::kHeight;
constexpr PixelRect kWholeScreen{0, 0, kScreenW, kScreenH};
constexpr int kMaxScale = 3;
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// The longest a wait sleeps without looking at the window: a close, a
// signal, a resize or Alt+Enter is answered within it.
constexpr auto kLongestSleep = std::chrono::milliseconds(10);
// A frame may wait this long past its slot for the end of the wait in
// progress rather than wake the sleeper: the play loop's passes end every
// 8 ms anyway.
constexpr auto kFrameLateness = std::chrono::milliseconds(8);
// Events taken in this shortly before are not looked for again.
constexpr auto kPumpGap = std::chrono::microseconds(500);
// Alt+Enter hammered or held flips the window at most this often; each flip
// makes the window manager and the X server work.
constexpr auto kToggleGap = std::chrono::milliseconds(300);
// No window side is drawn beyond this: the window's pixel buffer stays far
// from sizes whose byte count overflows.
constexpr int kMaxSide = 8192;

enum GraphError : int {
  kNoError = 0,
  kVideoFailed = 1,
  kNoDisplay = 2,
  kWindowFailed = 3,
  kTooFewColours = 4,
};

// SDL falls back to these when there is no display at all; they show
// nothing, so only someone who asked for one by name gets it.
bool IsInvisibleDriver(const char* driver) {
  const std::string d = driver ? driver : "";
  return d == "offscreen" || d == "dummy";
}

bool DriverWasAskedFor(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && driver != nullptr && SDL_strcasecmp(asked, driver) == 0;
}

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

// The libraries SDL tries in turn report every failure on stderr: the sound
// libraries many lines for a machine without a sound card, the Wayland
// library one for a session without its runtime folder. The player gets our
// one line.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The audio device to silence when the display goes away; 0 when none.
std::atomic<SDL_AudioDeviceID> g_audio{0};

void SilenceSpeaker() {
  if (const SDL_AudioDeviceID audio = g_audio.load()) SDL_PauseAudioDevice(audio, 1);
}

// The game's clock: the steady clock less all the time the window spent
// minimised or hidden, during which it stands still. The audio thread reads
// it too.
class GameClock {
 public:
  Clock::time_point Now() const {
    const Clock::rep frozen = frozen_.load();
    if (frozen != kRunning) return Clock::time_point(Clock::duration(frozen));
    return Clock::now() - Clock::duration(behind_.load());
  }
  // The real moment at which the running clock reads t.
  Clock::time_point RealAt(Clock::time_point t) const { return t + Clock::duration(behind_.load()); }
  bool Stopped() const { return frozen_.load() != kRunning; }
  void Stop() {
    if (!Stopped()) frozen_ = Now().time_since_epoch().count();
  }
  void Start() {
    const Clock::rep frozen = frozen_.load();
    if (frozen == kRunning) return;
    behind_ = (Clock::now().time_since_epoch() - Clock::duration(frozen)).count();
    frozen_ = kRunning;
  }

 private:
  static constexpr Clock::rep kRunning = std::numeric_limits<Clock::rep>::min();
  std::atomic<Clock::rep> frozen_{kRunning};
  std::atomic<Clock::rep> behind_{0};
};

bool IsXrgb32(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
         f->Bmask == 0x000000ffu;
}

}  // namespace

struct SdlPlatform::Machine : DrawingClock {
  explicit Machine(SdlProbe* p) : probe(p) {}

  SdlProbe* probe;
  Clock::time_point epoch = Clock::now();
  GameClock clock;
  bool events_up = false;
  bool video_up = false;
  bool quit = false;

  KeyQueue keys;
  GestureRecogniser gestures;
  PointerQueue pointers;
  std::vector<PointerCommand> recognised;
  KeyTranslator translator;
  WaitSchedule schedule;

  SDL_Window* window = nullptr;
  // The window's pixels; fetched again after every change of size.
  SDL_Surface* surface = nullptr;
  PixelRect place;  // the picture within the window
  // Minimised or unmapped: nobody sees the game, so it stands still.
  bool hidden = false;
  bool whole_due = false;  // exposed, resized: the whole window again
  Clock::time_point last_toggle = Clock::now() - kToggleGap;
  bool window_manager = true;
  bool filling = false;  // covering the screen without a window manager
  SDL_Rect windowed{};   // where the window was before

  // The entries' colours the window shows, and the picture's generation
  // then: a frame that looks the same is not worth sending again.
  std::array<std::uint32_t, 16> shown_colours{};
  std::uint64_t shown_generation = 0;
  // Drawing takes time: the moment the drawing so far is done.
  Graphics* gfx = nullptr;
  Clock::time_point drawn_until{};
  // The game has read a key since the last frame: the frame that answers it
  // goes out without waiting for the 60-a-second pace. The game reads one
  // key a pass, so even a flood of keys sends at most one frame a pass.
  bool key_unanswered = false;
  Clock::time_point last_look{};  // the last frame sent, or found not needed
  Clock::time_point last_pump{};
  std::vector<std::uint32_t> row;  // for a window of another pixel format

  SDL_AudioDeviceID audio = 0;
  Speaker speaker;

  std::string error;
  bool mid_extended = false;  // the second code of an extended key is next

  double Ms(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - epoch).count();
  }

  static void AudioCallback(void* self, Uint8* stream, int len) {
    auto* m = static_cast<Machine*>(self);
    m->speaker.Fill(reinterpret_cast<std::int16_t*>(stream), len / 2, m->Ms(m->clock.Now()));
  }

  void OpenAudio() {
    if (!OpenAudioQuietly()) std::fprintf(stderr, "Pipelink: no sound (%s)\n", SDL_GetError());
  }

  bool OpenAudioQuietly() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = ToneRenderer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 23 ms a buffer: half the audio thread's wake-ups of 512, and well inside
    // the speaker's 50 ms latency, so every tone is still placed before it is due.
    want.samples = 1024;
    want.callback = &Machine::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio == 0) {
      const std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_SetError("%s", why.c_str());
      return false;
    }
    g_audio = audio;
    SDL_PauseAudioDevice(audio, hidden ? 1 : 0);
    return true;
  }

  void CloseAudio() {
    if (audio == 0) return;
    g_audio = 0;
    SDL_CloseAudioDevice(audio);
    audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void CloseWindow() {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    surface = nullptr;
    SetHidden(false);
  }

  // While nobody can see the game its clock stands still and the speaker is
  // silent; shown again, it goes on where it was, the tone that was playing
  // included.
  void SetHidden(bool now_hidden) {
    if (now_hidden == hidden) return;
    hidden = now_hidden;
    if (hidden) {
      if (audio) SDL_PauseAudioDevice(audio, 1);
      clock.Stop();
    } else {
      clock.Start();
      if (audio) SDL_PauseAudioDevice(audio, 0);
      whole_due = true;
    }
  }

  void LookAtWindowState() {
    if (!window) return;
    SetHidden((SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0);
  }

  bool Fullscreen() const {
    return filling ||
           (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

  void SetFullscreen(bool on) {
    if (window_manager) {
      SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else {
      FillScreen(on);
    }
    surface = nullptr;
    whole_due = true;
  }

  // Without a window manager nobody acts on a request for fullscreen (SDL
  // would take the screen's size for the window's and draw off its edges):
  // the window covers its display itself, borderless, and goes back to
  // where it was.
  void FillScreen(bool on) {
    if (on == filling) return;
    if (on) {
      SDL_Rect screen{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0) return;
      SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window, &windowed.w, &windowed.h);
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, screen.x, screen.y);
      SDL_SetWindowSize(window, screen.w, screen.h);
    } else {
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
      SDL_SetWindowBordered(window, SDL_TRUE);
    }
    filling = on;
  }

  void ToggleFullscreen() {
    if (!window) return;
    const Clock::time_point now = Clock::now();
    if (now - last_toggle < kToggleGap) return;
    last_toggle = now;
    SetFullscreen(!Fullscreen());
  }

  void Deliver(const KeyTranslator::Output& out, Clock::time_point when) {
    for (const Keystroke& k : out.keys)  // a full buffer drops the key
      if (keys.Push(k) && probe) probe->KeyQueued(when);
    if (out.toggle_fullscreen) ToggleFullscreen();
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE:
        quit = true;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        surface = nullptr;
        whole_due = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        whole_due = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        LookAtWindowState();
        whole_due = true;
        break;
      default:
        break;
    }
  }

  // Takes in everything SDL has waiting; a close or a signal ends the
  // program from whichever call is running. A pass polls the keyboard and
  // then waits, each looking at the events: once is enough, as asking the X
  // server costs a system call or two.
  void Pump() {
    const Clock::time_point now = Clock::now();
    if (events_up && now - last_pump >= kPumpGap) {
      last_pump = now;
      SDL_PumpEvents();
      SDL_Event ev;
      while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (ev.type) {
          case SDL_QUIT:
            quit = true;
            break;
          case SDL_WINDOWEVENT:
            OnWindowEvent(ev.window);
            break;
          case SDL_KEYDOWN:
            Deliver(translator.KeyDown(
                        {ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0}),
                    EventTime(ev.key.timestamp));
            break;
          case SDL_TEXTINPUT:
            Deliver(translator.TextInput(ev.text.text), EventTime(ev.text.timestamp));
            break;
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP:
          case SDL_MOUSEMOTION:
          case SDL_MOUSEWHEEL:
            OnMouse(ev);
            break;
          default:
            break;
        }
      }
      gestures.Take(recognised);
      for (const PointerCommand& c : recognised) pointers.Push(c);  // a full queue drops it
      recognised.clear();
    }
    if (quit) throw ProgramExit{0};
  }

  // The mouse over the window, at the screen pixel under it. A button held
  // may wander 4 window pixels and still click.
  void OnMouse(const SDL_Event& ev) {
    if (place.Empty()) return;
    constexpr double kSlopPixels = 4;
    gestures.SetSlops(kSlopPixels * Graphics::kWidth / place.w, gestures.GetSettings().touch_slop);
    auto button = [](Uint8 b) {
      return b == SDL_BUTTON_RIGHT    ? GestureRecogniser::Button::Right
             : b == SDL_BUTTON_MIDDLE ? GestureRecogniser::Button::Middle
                                      : GestureRecogniser::Button::Left;
    };
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT &&
            ev.button.button != SDL_BUTTON_MIDDLE)
          return;
        const ScreenPoint p = ScreenPointOf(ev.button.x, ev.button.y, place);
        if (ev.type == SDL_MOUSEBUTTONDOWN)
          gestures.MouseDown(button(ev.button.button), p.x, p.y);
        else
          gestures.MouseUp(button(ev.button.button), p.x, p.y);
        return;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.state == 0) return;
        const ScreenPoint p = ScreenPointOf(ev.motion.x, ev.motion.y, place);
        gestures.MouseMove(p.x, p.y);
        return;
      }
      case SDL_MOUSEWHEEL:
        gestures.Wheel(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
        return;
      default:
        return;
    }
  }

  // SDL stamps events in whole milliseconds of its own tick count.
  static Clock::time_point EventTime(Uint32 stamp) {
    return Clock::now() - std::chrono::milliseconds(static_cast<Uint32>(SDL_GetTicks() - stamp));
  }

  std::uint8_t PopKey() {
    const bool starts = !mid_extended;
    if (starts && probe) probe->KeyRead();
    const std::uint8_t c = keys.Pop();
    key_unanswered = true;
    mid_extended = starts && c == 0;
    return c;
  }

  void KeysShown() {
    if (key_unanswered && probe) probe->KeysAnswered(Clock::now());
    key_unanswered = false;
  }

  // The screen rectangle that looks different from what the window shows,
  // empty when nothing does: what Graphics says its drawing changed since
  // the last frame, or everything when an entry's colour changed.
  PixelRect Changes(const Graphics& gfx) const {
    if (gfx.EntryColours() != shown_colours) return kWholeScreen;
    const Graphics::Changes& c = gfx.PendingChanges();
    if (c.x1 > c.x2) return {};
    return {c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1};
  }

  // The window's pixels, fetched again after a change of size; null while
  // the window is beyond the largest size drawn (it is asked back within it).
  SDL_Surface* Surface() {
    if (surface) return surface;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > kMaxSide || h > kMaxSide) {
      SDL_SetWindowSize(window, std::min(w, kMaxSide), std::min(h, kMaxSide));
      return nullptr;
    }
    surface = SDL_GetWindowSurface(window);
    if (!surface) return nullptr;
    place = PicturePlace(surface->w, surface->h);
    whole_due = true;
    return surface;
  }

  // Draws the window rectangle out (inside the picture) of the screen.
  void Draw(const Graphics& gfx, const std::array<std::uint32_t, 16>& colours, const PixelRect& out) {
    const bool must_lock = SDL_MUSTLOCK(surface);
    if (must_lock && SDL_LockSurface(surface) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    if (IsXrgb32(surface->format)) {
      auto* at = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(out.y) * surface->pitch +
                                                  static_cast<std::ptrdiff_t>(out.x) * 4);
      DrawPicture(gfx.Pixels(), colours, place, out, at, surface->pitch / 4);
    } else {
      row.resize(static_cast<std::size_t>(out.w));
      for (int y = out.y; y < out.y + out.h; ++y) {
        DrawPicture(gfx.Pixels(), colours, place, {out.x, y, out.w, 1}, row.data(), out.w);
        SDL_ConvertPixels(out.w, 1, SDL_PIXELFORMAT_ARGB8888, row.data(), out.w * 4, surface->format->format,
                          base + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                              static_cast<std::ptrdiff_t>(out.x) * surface->format->BytesPerPixel,
                          surface->pitch);
      }
    }
    if (must_lock) SDL_UnlockSurface(surface);
  }

  void Present(Graphics& gfx) {
    if (!Surface()) return;
    const bool whole = whole_due;
    const PixelRect screen = whole ? kWholeScreen : Changes(gfx);
    const std::array<std::uint32_t, 16> colours = gfx.EntryColours();
    PixelRect out = WindowRectOf(screen, place);
    if (whole) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the letterbox bars
      out = place;
    }
    if (!out.Empty()) Draw(gfx, colours, out);
    const SDL_Rect sent =
        whole ? SDL_Rect{0, 0, surface->w, surface->h} : SDL_Rect{out.x, out.y, out.w, out.h};
    SDL_UpdateWindowSurfaceRects(window, &sent, 1);
    gfx.TakeChanges();
    shown_colours = colours;
    shown_generation = gfx.Generation();
    whole_due = false;
    last_look = Clock::now();
    KeysShown();
  }

  // At most 60 times a second the window is brought up to date, except
  // that the frame answering a key goes out at once.
  void MaybePresent(Graphics& gfx) {
    if (!window || hidden) return;
    if (!whole_due && gfx.Generation() == shown_generation) return;
    const Clock::time_point now = Clock::now();
    if (!key_unanswered && now - last_look < kFrameInterval) return;
    last_look = now;
    if (!whole_due && Changes(gfx).Empty()) {
      gfx.TakeChanges();
      shown_generation = gfx.Generation();
      KeysShown();
      return;
    }
    Present(gfx);
  }

  bool FrameWaiting(const Graphics& gfx) const {
    return window && !hidden && (whole_due || gfx.Generation() != shown_generation);
  }

  // Sleeps until the real moment t at the latest: sooner when a frame waits
  // for its slot and t is well past it, and never longer than kLongestSleep.
  void Sleep(const Graphics& gfx, Clock::time_point t) const {
    const Clock::time_point now = Clock::now();
    Clock::time_point until = std::min(t, now + kLongestSleep);
    if (FrameWaiting(gfx)) {
      const Clock::time_point slot = last_look + kFrameInterval;
      if (t - slot > kFrameLateness) until = std::min(until, slot);
    }
    if (until > now) std::this_thread::sleep_until(until);
  }

  // Drawing takes time: the window shows the picture partway drawn while it
  // passes, slept off a frame's worth at a time; the less than a frame left
  // when the game next waits is part of that wait, as any drawing before a
  // wait is.
  void Spend(std::int64_t microseconds) override {
    const Clock::time_point now = clock.Now();
    drawn_until = std::max(drawn_until, now) + std::chrono::microseconds(microseconds);
    if (!gfx) return;
    // The answer to a key starts to show at once, as it draws.
    if (key_unanswered) MaybePresent(*gfx);
    if (drawn_until - now >= kFrameInterval) WaitUntil(*gfx, drawn_until);
  }

  // Waits until the game's clock reads t; while the window is hidden that
  // never comes.
  void WaitUntil(Graphics& gfx, Clock::time_point t) {
    for (;;) {
      Pump();
      MaybePresent(gfx);
      if (!clock.Stopped() && clock.Now() >= t) return;
      Sleep(gfx, clock.Stopped() ? Clock::time_point::max() : clock.RealAt(t));
    }
  }
};

SdlPlatform::SdlPlatform(const SdlOptions& options, SdlProbe* probe)
    : options_(options), m_(std::make_unique<Machine>(probe)) {
  m_->gfx = &gfx_;
  if (!options.instant_drawing) gfx_.SetDrawingClock(m_.get());
  // The event system alone already turns SIGINT and SIGTERM into a quit, so
  // the start-up wait before any window can be interrupted cleanly too.
  m_->events_up = SDL_Init(SDL_INIT_EVENTS) == 0;
}

SdlPlatform::~SdlPlatform() {
  gfx_.SetDrawingClock(nullptr);
  m_->CloseAudio();
  m_->CloseWindow();
  SDL_Quit();
}

int SdlPlatform::InitGraph() {
  if (m_->window) return kNoError;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      m_->error = std::string("cannot start the display (") + SDL_GetError() + ")";
      return kVideoFailed;
    }
  }
  m_->video_up = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsInvisibleDriver(driver) && !DriverWasAskedFor(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_->video_up = false;
    m_->error = "no display to open a window on (is DISPLAY set?)";
    return kNoDisplay;
  }
  // On X the window's pixels are a shared-memory image the game writes
  // straight into, only where the picture changed (SDL's invisible drivers
  // keep them in plain memory): no GL driver in the process (one that
  // unloads itself at exit leaves allocations a leak checker cannot place)
  // and no whole frame scaled for a pixel of the time bar. Elsewhere SDL
  // chooses. The environment may still say otherwise.
  if (DriverIs("x11") || IsInvisibleDriver(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  SDL_Rect usable{0, 0, kScreenW, kScreenH};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = ChooseWindowSize(options_.scale, usable.w, usable.h, kMaxScale);
  {
    QuietStderr quiet;
    m_->window = SDL_CreateWindow("Pipelink", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  }
  if (!m_->window) {
    m_->error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return kWindowFailed;
  }
  if (m_->error = TooFewColours(m_->window); !m_->error.empty()) {
    m_->CloseWindow();
    return kTooFewColours;
  }
  // Smaller than 640x480 only on a desktop smaller than that.
  SDL_SetWindowMinimumSize(m_->window, std::min(kScreenW, size.w), std::min(kScreenH, size.h));
  SDL_SetWindowMaximumSize(m_->window, kMaxSide, kMaxSide);
  SetWindowIcon(m_->window, options_.icon, options_.icon_size);
  x_display::EndAtOnceWhenLost(&SilenceSpeaker);
  m_->window_manager = x_display::WindowManagerRuns(m_->window);
  if (options_.fullscreen) m_->SetFullscreen(true);
  SDL_ShowWindow(m_->window);
  SDL_StartTextInput();
  m_->OpenAudio();

  gfx_.Reset();
  m_->whole_due = true;
  m_->LookAtWindowState();
  if (!m_->hidden) m_->Present(gfx_);
  return kNoError;
}

std::string SdlPlatform::GraphErrorMsg(int code) {
  if (code == kNoError) return "no error";
  if (!m_->error.empty()) return m_->error;
  return "graphics could not start";
}

void SdlPlatform::CloseGraph() {
  m_->CloseWindow();
  if (m_->video_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_->video_up = false;
}

bool SdlPlatform::KeyPressed() {
  gfx_.SettleDrawing();
  m_->Pump();
  return !m_->keys.Empty();
}

std::uint8_t SdlPlatform::ReadKey() {
  gfx_.SettleDrawing();
  for (;;) {
    m_->Pump();
    if (!m_->keys.Empty()) return m_->PopKey();
    m_->MaybePresent(gfx_);
    m_->Sleep(gfx_, Clock::time_point::max());
  }
}

std::optional<PointerCommand> SdlPlatform::PeekPointer() {
  gfx_.SettleDrawing();
  m_->Pump();
  return m_->pointers.Front();
}

std::optional<PointerCommand> SdlPlatform::ReadPointer() {
  gfx_.SettleDrawing();
  m_->Pump();
  const std::optional<PointerCommand> c = m_->pointers.Pop();
  if (c) m_->key_unanswered = true;  // its answer goes out at once, as a key's does
  return c;
}

void SdlPlatform::Delay(int ms) {
  gfx_.SettleDrawing();
  m_->drawn_until = {};
  m_->WaitUntil(gfx_, m_->schedule.BeginWait(m_->clock.Now(), ms));
}

TimeOfDay SdlPlatform::GetTime() {
  gfx_.SettleDrawing();
  // The time of day stands still with the game's clock.
  const auto behind =
      std::chrono::duration_cast<std::chrono::system_clock::duration>(Clock::now() - m_->clock.Now());
  return LocalTimeOfDay(std::chrono::system_clock::now() - behind);
}

void SdlPlatform::Sound(int hz) {
  gfx_.SettleDrawing();
  if (m_->audio == 0) return;
  m_->speaker.Push(m_->Ms(m_->schedule.Stamp(m_->clock.Now())), hz > 0 ? hz : 0);
}

void SdlPlatform::NoSound() {
  gfx_.SettleDrawing();
  if (m_->audio == 0) return;
  m_->speaker.Push(m_->Ms(m_->schedule.Stamp(m_->clock.Now())), 0);
}

std::uint64_t SdlPlatform::RandomizeSeed() {
  if (options_.seeded) return SeedForRandomize(options_.seed, randomize_calls_++);
  const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const auto fine = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
  return SeedFromClocks(wall, fine);
}

void SdlPlatform::ConsoleLine(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace pipelink
