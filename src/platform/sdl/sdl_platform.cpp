#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/schedule.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/speaker.h"

namespace pipelink {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLogicalWidth = Graphics::kWidth;
constexpr int kLogicalHeight = Graphics::kHeight;
constexpr int kMaxScale = 3;
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// How long a wait sleeps before it looks at the window again: short enough
// for keys and signals to feel immediate, long enough to leave the core idle.
constexpr auto kPollStep = std::chrono::milliseconds(4);

enum GraphError : int {
  kNoError = 0,
  kVideoFailed = 1,
  kNoDisplay = 2,
  kWindowFailed = 3,
  kRendererFailed = 4,
  kTextureFailed = 5,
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

int WindowScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int fit = std::min(usable.w / kLogicalWidth, usable.h / kLogicalHeight);
  return std::clamp(fit, 1, kMaxScale);
}

// The sound libraries SDL tries in turn report every failure on stderr, many
// lines for a machine without a sound card; the player gets our one line.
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

}  // namespace

struct SdlPlatform::Machine {
  Clock::time_point epoch = Clock::now();
  bool events_up = false;
  bool video_up = false;
  bool quit = false;

  KeyQueue keys;
  KeyTranslator translator;
  WaitSchedule schedule;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(kLogicalWidth * kLogicalHeight);
  std::uint64_t shown_generation = 0;
  // What the window shows, as entries and registers: the game redraws many
  // things unchanged (the time bar every pass), and a frame that looks the
  // same is not worth scaling and sending again.
  std::vector<std::uint8_t> shown_pixels = std::vector<std::uint8_t>(kLogicalWidth * kLogicalHeight);
  std::array<Rgb6, Graphics::kRegisters> shown_registers{};
  bool frame_due = false;  // exposed, resized: show again whatever changed
  // The game has read a key since the last frame: the frame that answers it
  // goes out without waiting for the 60-a-second pace. The game reads one
  // key a pass, so even a flood of keys sends at most one frame a pass.
  bool key_unanswered = false;
  Clock::time_point last_present{};

  SDL_AudioDeviceID audio = 0;
  Speaker speaker;

  std::string error;

  // The key timing recorder, off unless a measurement asks for it.
  bool record_keys = false;
  std::deque<Clock::time_point> queued_key_events;  // one per keystroke waiting
  std::vector<Clock::time_point> read_key_events;   // read, not yet shown
  std::vector<SdlPlatform::KeyTiming> key_timings;
  bool mid_extended = false;  // the second code of an extended key is next

  double Ms(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - epoch).count();
  }

  static void AudioCallback(void* self, Uint8* stream, int len) {
    auto* m = static_cast<Machine*>(self);
    m->speaker.Fill(reinterpret_cast<std::int16_t*>(stream), len / 2, m->Ms(Clock::now()));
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
    want.samples = 512;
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
    SDL_PauseAudioDevice(audio, 0);
    return true;
  }

  void CloseAudio() {
    if (audio == 0) return;
    SDL_CloseAudioDevice(audio);
    audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void CloseWindow() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
  }

  void ToggleFullscreen() {
    if (!window) return;
    const bool full =
        (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    frame_due = true;
  }

  void Deliver(const KeyTranslator::Output& out, Clock::time_point when) {
    for (const Keystroke& k : out.keys)  // a full buffer drops the key
      if (keys.Push(k) && record_keys) queued_key_events.push_back(when);
    if (out.toggle_fullscreen) ToggleFullscreen();
  }

  // Takes in everything SDL has waiting; a close or a signal ends the
  // program from whichever call is running.
  void Pump() {
    if (events_up) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
          case SDL_QUIT:
            quit = true;
            break;
          case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN)
              frame_due = true;
            break;
          case SDL_RENDER_TARGETS_RESET:
          case SDL_RENDER_DEVICE_RESET:
            frame_due = true;
            break;
          case SDL_KEYDOWN:
            Deliver(translator.KeyDown(
                        {ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0}),
                    EventTime(ev.key.timestamp));
            break;
          case SDL_TEXTINPUT:
            Deliver(translator.TextInput(ev.text.text), EventTime(ev.text.timestamp));
            break;
          default:
            break;
        }
      }
    }
    if (quit) throw ProgramExit{0};
  }

  // SDL stamps events in whole milliseconds of its own tick count.
  static Clock::time_point EventTime(Uint32 stamp) {
    return Clock::now() - std::chrono::milliseconds(static_cast<Uint32>(SDL_GetTicks() - stamp));
  }

  std::uint8_t PopKey() {
    if (record_keys && !mid_extended && !queued_key_events.empty()) {
      read_key_events.push_back(queued_key_events.front());
      queued_key_events.pop_front();
    }
    const bool starts = !mid_extended;
    const std::uint8_t c = keys.Pop();
    key_unanswered = true;
    mid_extended = starts && c == 0;
    return c;
  }

  void KeysShown() {
    key_unanswered = false;
    if (read_key_events.empty()) return;
    const Clock::time_point now = Clock::now();
    for (Clock::time_point e : read_key_events) key_timings.push_back({e, now});
    read_key_events.clear();
  }

  void Present(const Graphics& gfx) {
    gfx.ToRgb(frame.data());
    SDL_UpdateTexture(texture, nullptr, frame.data(),
                      kLogicalWidth * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);  // the letterbox bars too
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::copy_n(gfx.Pixels(), shown_pixels.size(), shown_pixels.begin());
    for (int r = 0; r < Graphics::kRegisters; ++r) shown_registers[r] = gfx.Register(r);
    shown_generation = gfx.Generation();
    frame_due = false;
    last_present = Clock::now();
    KeysShown();
  }

  void MaybePresent(const Graphics& gfx) {
    if (!renderer) return;
    if (!frame_due && gfx.Generation() == shown_generation) return;
    if (!key_unanswered && Clock::now() - last_present < kFrameInterval) return;
    if (!frame_due && LooksAsShown(gfx)) {
      shown_generation = gfx.Generation();
      KeysShown();
      return;
    }
    Present(gfx);
  }

  bool LooksAsShown(const Graphics& gfx) const {
    for (int r = 0; r < Graphics::kRegisters; ++r)
      if (!(gfx.Register(r) == shown_registers[r])) return false;
    return std::equal(shown_pixels.begin(), shown_pixels.end(), gfx.Pixels());
  }

  // Sleeps until t, looking after the window every few milliseconds.
  void WaitUntil(const Graphics& gfx, Clock::time_point t) {
    for (;;) {
      Pump();
      MaybePresent(gfx);
      const Clock::time_point now = Clock::now();
      if (now >= t) return;
      std::this_thread::sleep_until(std::min(t, now + kPollStep));
    }
  }
};

SdlPlatform::SdlPlatform(const SdlOptions& options) : options_(options), m_(std::make_unique<Machine>()) {
  // The event system alone already turns SIGINT and SIGTERM into a quit, so
  // the start-up wait before any window can be interrupted cleanly too.
  m_->events_up = SDL_Init(SDL_INIT_EVENTS) == 0;
}

SdlPlatform::~SdlPlatform() {
  m_->CloseAudio();
  m_->CloseWindow();
  SDL_Quit();
}

int SdlPlatform::InitGraph() {
  if (m_->window) return kNoError;
  // A 640x480 picture shown only when it changed costs a millisecond or two
  // to scale in software, and the software path keeps the program clear of
  // the GL drivers (on many machines a CPU rasteriser anyway, and one that
  // unloads itself at exit leaving allocations a leak checker cannot place).
  // The environment may still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    m_->error = std::string("cannot start the display (") + SDL_GetError() + ")";
    return kVideoFailed;
  }
  m_->video_up = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsInvisibleDriver(driver) && !DriverWasAskedFor(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_->video_up = false;
    m_->error = "no display to open a window on (is DISPLAY set?)";
    return kNoDisplay;
  }

  const int scale = WindowScale();
  m_->window = SDL_CreateWindow("Pipelink", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kLogicalWidth * scale, kLogicalHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!m_->window) {
    m_->error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return kWindowFailed;
  }
  SDL_SetWindowMinimumSize(m_->window, kLogicalWidth, kLogicalHeight);
  m_->renderer = SDL_CreateRenderer(m_->window, -1, 0);
  if (!m_->renderer) {
    m_->error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    m_->CloseWindow();
    return kRendererFailed;
  }
  // Whole pixels, letterboxed in black, never smoothed.
  SDL_RenderSetLogicalSize(m_->renderer, kLogicalWidth, kLogicalHeight);
  SDL_RenderSetIntegerScale(m_->renderer, SDL_TRUE);
  m_->texture = SDL_CreateTexture(m_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kLogicalWidth, kLogicalHeight);
  if (!m_->texture) {
    m_->error = std::string("cannot make the screen picture (") + SDL_GetError() + ")";
    m_->CloseWindow();
    return kTextureFailed;
  }
  SDL_StartTextInput();
  m_->OpenAudio();

  gfx_.Reset();
  m_->Present(gfx_);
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
  m_->Pump();
  return !m_->keys.Empty();
}

std::uint8_t SdlPlatform::ReadKey() {
  for (;;) {
    m_->Pump();
    if (!m_->keys.Empty()) return m_->PopKey();
    m_->MaybePresent(gfx_);
    std::this_thread::sleep_for(kPollStep);
  }
}

void SdlPlatform::Delay(int ms) { m_->WaitUntil(gfx_, m_->schedule.BeginWait(Clock::now(), ms)); }

TimeOfDay SdlPlatform::GetTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms / 10)};
}

void SdlPlatform::Sound(int hz) {
  if (m_->audio == 0) return;
  m_->speaker.Push(m_->Ms(m_->schedule.Stamp(Clock::now())), hz > 0 ? hz : 0);
}

void SdlPlatform::NoSound() {
  if (m_->audio == 0) return;
  m_->speaker.Push(m_->Ms(m_->schedule.Stamp(Clock::now())), 0);
}

std::uint64_t SdlPlatform::RandomizeSeed() {
  const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const auto fine = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
  return wall ^ (fine * 0x9e3779b97f4a7c15ULL) ^ (fine >> 29);
}

void SdlPlatform::ConsoleLine(std::string_view line) {
  std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
}

bool SdlPlatform::InjectKey(Keystroke k) {
  if (!m_->keys.Push(k)) return false;
  if (m_->record_keys) m_->queued_key_events.push_back(Clock::now());
  return true;
}

void SdlPlatform::RecordKeyTimings(bool on) {
  m_->record_keys = on;
  m_->queued_key_events.clear();
  m_->read_key_events.clear();
  m_->key_timings.clear();
}

const std::vector<SdlPlatform::KeyTiming>& SdlPlatform::KeyTimings() const { return m_->key_timings; }

}  // namespace pipelink
