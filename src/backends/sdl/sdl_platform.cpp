#include "backends/sdl/sdl_platform.h"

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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/keymap.h"
#include "backends/sdl/window_colours.h"
#include "backends/sdl/window_icon.h"
#include "backends/sdl/x_display.h"
#include "platform/command_strip.h"
#include "platform/picture.h"
#include "platform/quoted.h"
#include "platform/speaker.h"
#include "platform/window_pointer.h"

namespace pipelink {

namespace {

using Clock = std::chrono::steady_clock;

// Without a window to wait on (before graphics start, or on SDL's invisible
// drivers) the sleeper looks at SDL's events this often: a close or a
// signal is answered within it.
constexpr auto kBlindSleep = std::chrono::milliseconds(10);
// No window side is drawn beyond this: the window's pixel buffer stays far
// from sizes whose byte count overflows.
constexpr int kMaxSide = 8192;
// Frames of at most this many window pixels go to X as plain image data,
// without waiting for the server; larger ones through SDL's shared memory.
constexpr int kDirectPutMost = 64 * 1024;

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

// The window's console is the error stream.
void SayOnConsole(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool IsXrgb32(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
         f->Bmask == 0x000000ffu;
}

class SdlBackend : public MachineBackend {
 public:
  explicit SdlBackend(const SdlOptions& options) : options_(options) {
    // The event system alone already turns SIGINT and SIGTERM into a quit, so
    // the start-up wait before any window can be interrupted cleanly too.
    events_up_ = SDL_Init(SDL_INIT_EVENTS) == 0;
  }
  ~SdlBackend() override {
    CloseAudio();
    CloseWindow();
    SDL_Quit();
  }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  MachineTime Now() override { return MachineClock::now(); }
  std::chrono::system_clock::time_point WallClock() override { return std::chrono::system_clock::now(); }

  // On X (and Wayland) the sleeper waits on the display connection itself,
  // so any event wakes it at once and nothing else does.
  void SleepUntil(MachineTime deadline) override {
    const MachineTime now = Now();
    if (deadline <= now) return;
    if (!window_ || !can_wait_) {
      std::this_thread::sleep_until(std::min(deadline, now + kBlindSleep));
      return;
    }
    int ms = -1;
    if (deadline != MachineTime::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      ms = static_cast<int>(std::min<std::int64_t>(left, 24 * 3600 * 1000));
    }
    SDL_WaitEventTimeout(nullptr, ms);
  }

  // Takes in everything SDL has waiting; a close or a signal ends the
  // program.
  void TakeInput(std::vector<InputEvent>& events) override {
    if (!events_up_) return;
    out_ = &events;
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      switch (ev.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          OnWindowEvent(ev.window);
          break;
        case SDL_KEYDOWN:
          if (ev.key.keysym.scancode == SDL_SCANCODE_F10 &&
              (ev.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0) {
            if (ev.key.repeat == 0) ToggleStrip();
            break;
          }
          // Once the game is over F9 is the records panel's; before, the game's.
          if (ev.key.keysym.scancode == SDL_SCANCODE_F9 && strip_.RecordsOffered() &&
              (ev.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0) {
            if (ev.key.repeat == 0) StripChanged(strip_.ToggleRecords());
            break;
          }
          Deliver(translator_.KeyDown(
                      {ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0}),
                  EventTime(ev.key.timestamp));
          break;
        case SDL_TEXTINPUT:
          Deliver(translator_.TextInput(ev.text.text), EventTime(ev.text.timestamp));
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
    LookAtWindowState();  // a window that starts minimised says so only in its flags
    StripChanged(strip_.Tick(StripMs(Now())));
    out_ = nullptr;
    if (quit_) throw ProgramExit{0};
    if (skip_asked_) {
      skip_asked_ = false;
      if (strip_.SkipOffered()) {
        IntroShowing(false);
        throw IntroSkipped{};
      }
    }
  }

  // The mouse over the window, at the point of the screen under it; the
  // strip's buttons and handle take what is pressed on them.
  void OnMouse(const SDL_Event& ev) {
    if (place_.Empty()) return;
    using What = RawPointer::What;
    using Button = GestureRecogniser::Button;
    RawPointer p;
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const Uint8 b = ev.button.button;
        if (b != SDL_BUTTON_LEFT && b != SDL_BUTTON_RIGHT && b != SDL_BUTTON_MIDDLE) return;
        const unsigned bit = 1u << b;
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          const CommandStrip::Press press =
              strip_.PressAt(ev.button.x, ev.button.y, StripMs(EventTime(ev.button.timestamp)));
          if (press.taken) {
            strip_held_ |= bit;
            skip_asked_ = skip_asked_ || press.skip;
            if (press.command)
              out_->push_back({InputEvent::Kind::Key, EventTime(ev.button.timestamp), *press.command});
            StripChanged(press.closed    ? CommandStrip::Change::Redraw
                         : press.changed ? CommandStrip::Change::Repaint
                                         : CommandStrip::Change::None);
            return;
          }
        } else if (strip_held_ & bit) {
          strip_held_ &= ~bit;
          return;
        }
        p = MouseInWindow(ev.type == SDL_MOUSEBUTTONDOWN ? What::MouseDown : What::MouseUp,
                          b == SDL_BUTTON_RIGHT    ? Button::Right
                          : b == SDL_BUTTON_MIDDLE ? Button::Middle
                                                   : Button::Left,
                          ev.button.x, ev.button.y, place_);
        break;
      }
      case SDL_MOUSEMOTION:
        StripChanged(strip_.Moved(StripMs(EventTime(ev.motion.timestamp))));
        if (ev.motion.state == 0 || strip_held_ != 0) return;  // no button held on the picture
        p = MouseInWindow(What::MouseMove, Button::Left, ev.motion.x, ev.motion.y, place_);
        break;
      case SDL_MOUSEWHEEL: {
        // Clamped before it is turned: -INT_MIN does not fit.
        const int y =
            std::clamp(ev.wheel.y, -GestureRecogniser::kMostWheelSteps, GestureRecogniser::kMostWheelSteps);
        const int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
        if (steps == 0) return;
        p = WheelInWindow(steps);
        break;
      }
      default:
        return;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.at = EventTime(ev.common.timestamp);
    e.pointer = p;
    out_->push_back(e);
  }

  static double StripMs(MachineTime t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
  }

  void StripChanged(CommandStrip::Change c) {
    if (c == CommandStrip::Change::Repaint) RepaintStrip();
    if (c == CommandStrip::Change::Redraw) WholeDue();
  }

  // Skip is offered while the title and the letter play, unless the game is
  // recorded or played back: a recording holds keys, not this.
  void IntroShowing(bool showing) override {
    StripChanged(strip_.OfferSkip(showing && !options_.log && options_.playback.empty()));
  }

  void ShowRecords(const std::vector<std::string>& lines) override {
    StripChanged(strip_.OfferRecords(lines));
  }

  // F10: the strip over the picture, or away again.
  void ToggleStrip() { StripChanged(strip_.Toggle()); }

  // The strip drawn again where it is, at once.
  void RepaintStrip() {
    if (!window_ || !Surface()) return;
    const PixelRect area = Clipped(strip_.Area());
    if (area.Empty()) return;
    PaintStrip(area);
    const SDL_Rect sent{area.x, area.y, area.w, area.h};
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  }

  PixelRect Clipped(const PixelRect& r) const { return Intersection(r, {0, 0, surface_->w, surface_->h}); }

  void PaintStrip(const PixelRect& area) {
    Paint(area, [&](const PixelRect& r, std::uint32_t* at, int pitch) { strip_.Draw(r, at, pitch); });
  }

  int StartGraphics() override;
  std::string GraphicsError(int) override {
    if (!error_.empty()) return error_;
    return "graphics could not start";
  }
  void StopGraphics() override {
    CloseWindow();
    if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_up_ = false;
  }
  void Show(const Graphics& gfx, const PixelRect& rect) override;

  bool OpenAudio(const ToneClock& clock, std::string& why) override {
    speaker_ = std::make_unique<Speaker>();
    tone_clock_ = &clock;
    if (OpenAudioQuietly()) return true;
    why = Escaped(SDL_GetError());
    return false;
  }
  void CloseAudio() override {
    if (audio_ == 0) return;
    g_audio = 0;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void Tone(double at_ms, int hz) override {
    if (audio_) speaker_->Push(at_ms, hz);
  }
  void PauseAudio(bool paused) override {
    if (audio_) SDL_PauseAudioDevice(audio_, paused ? 1 : 0);
  }

  void ConsoleLine(std::string_view line) override { SayOnConsole(line); }

 private:
  static void AudioCallback(void* self, Uint8* stream, int len) {
    auto* b = static_cast<SdlBackend*>(self);
    b->speaker_->Fill(reinterpret_cast<std::int16_t*>(stream), len / 2, b->tone_clock_->NowMs());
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
    want.callback = &SdlBackend::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
      const std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_SetError("%s", why.c_str());
      return false;
    }
    g_audio = audio_;
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  void CloseWindow() {
    direct_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    surface_ = nullptr;
    hidden_ = false;
  }

  void Push(InputEvent::Kind kind, MachineTime at = MachineTime::max()) {
    if (out_) out_->push_back({kind, std::min(at, Now()), {}});
  }

  // Minimised or unmapped: nobody sees the game, so it stands still.
  void LookAtWindowState() {
    if (!window_) return;
    const bool now_hidden = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (now_hidden == hidden_) return;
    hidden_ = now_hidden;
    Push(hidden_ ? InputEvent::Kind::Hidden : InputEvent::Kind::Shown);
  }

  void WholeDue() {
    whole_due_ = true;
    Push(InputEvent::Kind::Redraw);
  }

  bool Fullscreen() const {
    return filling_ ||
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

  void SetFullscreen(bool on) {
    if (window_manager_) {
      SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else {
      FillScreen(on);
    }
    surface_ = nullptr;
    WholeDue();
  }

  // Without a window manager nobody acts on a request for fullscreen (SDL
  // would take the screen's size for the window's and draw off its edges):
  // the window covers its display itself, borderless, and goes back to
  // where it was.
  void FillScreen(bool on) {
    if (on == filling_) return;
    if (on) {
      SDL_Rect screen{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    } else {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    filling_ = on;
  }

  void ToggleFullscreen() {
    if (!window_) return;
    if (switch_limit_.Allow(Now())) SetFullscreen(!Fullscreen());
  }

  void Deliver(const KeyTranslator::Output& out, MachineTime when) {
    for (const Keystroke& k : out.keys)
      if (out_) out_->push_back({InputEvent::Kind::Key, when, k});
    if (out.toggle_fullscreen) ToggleFullscreen();
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        surface_ = nullptr;
        WholeDue();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        WholeDue();
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        LookAtWindowState();
        WholeDue();
        break;
      default:
        break;
    }
  }

  // SDL stamps events in whole milliseconds of its own tick count.
  MachineTime EventTime(Uint32 stamp) {
    return Now() - std::chrono::milliseconds(static_cast<Uint32>(SDL_GetTicks() - stamp));
  }

  // The window's pixels, fetched again after a change of size; null while
  // the window is beyond the largest size drawn (it is asked back within it).
  SDL_Surface* Surface() {
    if (surface_) return surface_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > kMaxSide || h > kMaxSide) {
      SDL_SetWindowSize(window_, std::min(w, kMaxSide), std::min(h, kMaxSide));
      return nullptr;
    }
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) return nullptr;
    place_ = PicturePlace(surface_->w, surface_->h, options_.fill);
    strip_.Layout(surface_->w, surface_->h, place_);
    whole_due_ = true;
    return surface_;
  }

  // Draws the window rectangle out (inside the picture) of the screen.
  void Draw(const Graphics& gfx, const std::array<std::uint32_t, 16>& colours, const PixelRect& out) {
    Paint(out, [&](const PixelRect& r, std::uint32_t* at, int pitch) {
      DrawPicture(gfx.Pixels(), colours, place_, r, at, pitch);
    });
  }

  // paint(rect, pixels, pitch) draws 0xAARRGGBB pixels of the window
  // rectangle out, straight into the window's pixels or through a row of
  // its own for a window of another format.
  template <typename Painter>
  void Paint(const PixelRect& out, Painter paint) {
    const bool must_lock = SDL_MUSTLOCK(surface_);
    if (must_lock && SDL_LockSurface(surface_) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    if (IsXrgb32(surface_->format)) {
      auto* at =
          reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(out.y) * surface_->pitch +
                                           static_cast<std::ptrdiff_t>(out.x) * 4);
      paint(out, at, surface_->pitch / 4);
    } else {
      row_.resize(static_cast<std::size_t>(out.w));
      for (int y = out.y; y < out.y + out.h; ++y) {
        // What is not painted keeps what the window shows.
        std::uint8_t* dst = base + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                            static_cast<std::ptrdiff_t>(out.x) * surface_->format->BytesPerPixel;
        SDL_ConvertPixels(out.w, 1, surface_->format->format, dst, surface_->pitch, SDL_PIXELFORMAT_ARGB8888,
                          row_.data(), out.w * 4);
        paint(PixelRect{out.x, y, out.w, 1}, row_.data(), out.w);
        SDL_ConvertPixels(out.w, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(), out.w * 4,
                          surface_->format->format, dst, surface_->pitch);
      }
    }
    if (must_lock) SDL_UnlockSurface(surface_);
  }

  SdlOptions options_;
  bool events_up_ = false;
  bool video_up_ = false;
  bool quit_ = false;
  bool can_wait_ = false;  // SDL waits on the display connection
  std::vector<InputEvent>* out_ = nullptr;
  KeyTranslator translator_;

  SDL_Window* window_ = nullptr;
  // The window's pixels; fetched again after every change of size.
  SDL_Surface* surface_ = nullptr;
  PixelRect place_;  // the picture within the window
  bool hidden_ = false;
  bool whole_due_ = false;  // exposed, resized: the whole window again
  FullscreenSwitchLimit switch_limit_;
  bool window_manager_ = true;
  bool filling_ = false;            // covering the screen without a window manager
  SDL_Rect windowed_{};             // where the window was before
  std::vector<std::uint32_t> row_;  // for a window of another pixel format
  std::unique_ptr<x_display::DirectPut> direct_;
  CommandStrip strip_;  // the commands beside the picture, or behind a handle
  unsigned strip_held_ = 0;
  bool skip_asked_ = false;  // Skip was pressed: the next look at input skips  // the buttons pressed on the
                             // strip (bit: SDL's number)

  SDL_AudioDeviceID audio_ = 0;
  const ToneClock* tone_clock_ = nullptr;
  std::unique_ptr<Speaker> speaker_;

  std::string error_;
};

int SdlBackend::StartGraphics() {
  if (window_) return kNoError;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = "cannot start the display (" + Escaped(SDL_GetError()) + ")";
      return kVideoFailed;
    }
  }
  video_up_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsInvisibleDriver(driver) && !DriverWasAskedFor(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_up_ = false;
    error_ = "no display to open a window on (is DISPLAY set?)";
    return kNoDisplay;
  }
  // On X the window's pixels are a shared-memory image the game writes
  // straight into, only where the picture changed (SDL's invisible drivers
  // keep them in plain memory): no GL driver in the process (one that
  // unloads itself at exit leaves allocations a leak checker cannot place)
  // and no whole frame scaled for a pixel of the time bar. Elsewhere SDL
  // chooses. The environment may still say otherwise.
  if (DriverIs("x11") || IsInvisibleDriver(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  can_wait_ = DriverIs("x11") || DriverIs("wayland");

  SDL_Rect usable{0, 0, kScreenW, kScreenH};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = ChooseWindowSize(options_.scale, usable.w, usable.h, kLargestAutoScale);
  {
    QuietStderr quiet;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  }
  if (!window_) {
    error_ = "cannot open a window (" + Escaped(SDL_GetError()) + ")";
    return kWindowFailed;
  }
  if (error_ = TooFewColours(window_); !error_.empty()) {
    CloseWindow();
    return kTooFewColours;
  }
  // Smaller than 640x480 only on a desktop smaller than that.
  SDL_SetWindowMinimumSize(window_, std::min(kScreenW, size.w), std::min(kScreenH, size.h));
  SDL_SetWindowMaximumSize(window_, kMaxSide, kMaxSide);
  SetWindowIcon(window_, options_.icon, options_.icon_size);
  x_display::EndAtOnceWhenLost(&SilenceSpeaker, &SayOnConsole);
  window_manager_ = x_display::WindowManagerRuns(window_);
  direct_ = x_display::DirectPut::For(window_);
  if (options_.fullscreen) SetFullscreen(true);
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  whole_due_ = true;
  return kNoError;
}

void SdlBackend::Show(const Graphics& gfx, const PixelRect& rect) {
  if (!window_ || !Surface()) return;
  const bool whole = whole_due_ || rect == kWholeScreen;
  PixelRect out = WindowRectOf(rect, place_);
  if (whole) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));  // the letterbox bars
    out = place_;
  }
  if (!out.Empty()) Draw(gfx, gfx.EntryColours(), out);
  // The strip over what was just drawn (beside the picture, only after the
  // bars were filled).
  if (whole || strip_.OverPicture()) {
    const PixelRect strip = Clipped(strip_.Area());
    const PixelRect both = whole ? strip : Intersection(strip, out);
    if (!both.Empty()) PaintStrip(both);
  }
  const SDL_Rect sent =
      whole ? SDL_Rect{0, 0, surface_->w, surface_->h} : SDL_Rect{out.x, out.y, out.w, out.h};
  if (!whole && direct_ && IsXrgb32(surface_->format) && out.w * out.h <= kDirectPutMost) {
    direct_->Put(surface_->pixels, surface_->pitch, surface_->w, surface_->h, sent.x, sent.y, sent.w, sent.h);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  }
  whole_due_ = false;
}

std::unique_ptr<MachineBackend> MakeBackend(const SdlOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace

SdlPlatform::SdlPlatform(const SdlOptions& options, MachineProbe* probe)
    : RealTimeMachine(MakeBackend(options), options, probe) {}

}  // namespace pipelink
