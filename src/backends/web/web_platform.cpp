#include "backends/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "backends/web/web_keys.h"
#include "backends/web/web_pointer.h"
#include "platform/numeric.h"
#include "platform/picture.h"

// clang-format off
// The page's half of the machine lives in the HTML shell as Module.page:
// the canvas, full screen, the speaker's Web Audio graph and the messages.

// Sleeps, handing the browser its turn, until ms have passed or WebWake.
EM_ASYNC_JS(void, WebSleep, (double ms), {
  await new Promise((resolve) => {
    let timer = 0;
    const done = () => {
      clearTimeout(timer);
      Module.pipelinkWake = null;
      resolve();
    };
    timer = setTimeout(done, ms);
    Module.pipelinkWake = done;
  });
});

// Ends the current WebSleep early. Safe from an event callback: the game
// goes on only once the callback has returned.
EM_JS(void, WebWake, (), {
  if (Module.pipelinkWake) Module.pipelinkWake();
});

EM_JS(int, WebStartGraphics, (), { return Module.page.startGraphics() ? 1 : 0; });
EM_JS(void, WebStopGraphics, (), { Module.page.stopGraphics(); });
EM_JS(void, WebPresent, (const void* rgba, int width, int height, int x, int y, int w, int h), {
  Module.page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                      x, y, w, h);
});
EM_JS(void, WebToggleFullscreen, (), { Module.page.toggleFullscreen(); });
EM_JS(void, WebUnlockAudio, (), { Module.page.unlockAudio(); });
EM_JS(int, WebOpenAudio, (), { return Module.page.openAudio() ? 1 : 0; });
EM_JS(void, WebCloseAudio, (), { Module.page.closeAudio(); });
EM_JS(void, WebTone, (double at_ms, int hz), { Module.page.tone(at_ms, hz); });
EM_JS(void, WebHidden, (int hidden), { Module.page.hidden(hidden !== 0); });
EM_JS(void, WebConsoleLine, (const char* text), { Module.page.consoleLine(UTF8ToString(text)); });
EM_JS(double, WebWallClockMs, (), { return Date.now(); });
// The page wakes the game when the mouse or a finger does something.
EM_JS(void, WebWatchPointer, (), {
  Module.page.onPointer(() => { if (Module.pipelinkWake) Module.pipelinkWake(); });
});
// Copies up to max of the page's pointer events into out, six numbers each
// (web_pointer.h); the count.
EM_JS(int, WebTakePointer, (double* out, int max), {
  const events = Module.page.takePointer(max);
  for (let i = 0; i < events.length; ++i)
    for (let j = 0; j < 6; ++j) HEAPF64[(out >> 3) + 6 * i + j] = events[i][j];
  return events.length;
});
// How wide the picture is on the page, in CSS pixels.
EM_JS(double, WebPictureCssWidth, (), {
  return document.getElementById('canvas').getBoundingClientRect().width;
});
// clang-format on

// The page's picture size, in device pixels, for a box of w x h of them: the
// rule every machine draws by, sharp, handed to the page's layout.
extern "C" EMSCRIPTEN_KEEPALIVE int pipelink_picture_width(int w, int h) {
  return pipelink::PicturePlace(w, h, pipelink::PixelFill::Sharp).w;
}

namespace pipelink {

namespace {

constexpr int kWidth = Graphics::kWidth;
constexpr int kHeight = Graphics::kHeight;
// The longest a sleep with nothing due lasts; input ends it at once.
constexpr double kLongestNapMs = 24.0 * 3600 * 1000;
// A pointer this far off the picture, in screen pixels, is as far as any.
constexpr double kFarOff = 1e6;
// The page's clock in an event: beyond this (some 30 years) it is a fault.
constexpr double kLatestPageMs = 1e12;

enum GraphError : int { kNoError = 0, kNoCanvas = 1 };

MachineTime PageTime(double ms) {
  return MachineTime(
      std::chrono::duration_cast<MachineClock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

class WebBackend : public MachineBackend {
 public:
  WebBackend() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebBackend::OnKeyDown);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebBackend::OnVisibility);
    // The page may open in a tab nobody looks at.
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden) SetHidden(true);
    WebWatchPointer();
  }
  ~WebBackend() override { emscripten_html5_remove_all_event_listeners(); }
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  MachineTime Now() override { return PageTime(emscripten_get_now()); }
  std::chrono::system_clock::time_point WallClock() override {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double, std::milli>(WebWallClockMs())));
  }

  // Sleeps, handing the browser its turn; a key or the page being shown or
  // hidden wakes it.
  void SleepUntil(MachineTime deadline) override {
    double ms = kLongestNapMs;
    if (deadline != MachineTime::max())
      ms =
          std::clamp(std::chrono::duration<double, std::milli>(deadline - Now()).count(), 0.0, kLongestNapMs);
    if (!arrived_.empty()) ms = 0;
    WebSleep(ms);
  }
  void TakeInput(std::vector<InputEvent>& events) override {
    events.insert(events.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
    TakePointer(events);
  }

  // The page's mouse and finger events, at points of the screen. A mouse
  // may wander 4 CSS pixels and a finger 10 and still click or tap,
  // whatever the picture's scale.
  void TakePointer(std::vector<InputEvent>& events) {
    using What = RawPointer::What;
    using Button = GestureRecogniser::Button;
    constexpr int kKinds = static_cast<int>(std::size(kPagePointerKinds));
    double perCss = 0;  // read only when there is something to scale: it may lay out the page
    for (;;) {
      const int n = WebTakePointer(raw_.data(), static_cast<int>(raw_.size() / kPagePointerNumbers));
      if (n > 0 && perCss == 0) {
        const double css = WebPictureCssWidth();
        perCss = css > 0 ? kWidth / css : 1;
      }
      for (int i = 0; i < n; ++i) {
        const double* r = &raw_[kPagePointerNumbers * i];
        // The page's numbers, checked before they become ints: a wheel's
        // steps may be anything the browser's delta gave.
        const int what = ClampedTo(r[0], -1, kKinds), button = ClampedTo(r[2], -1000, 1000);
        if (what < 0 || what >= kKinds || !std::isfinite(r[3]) || !std::isfinite(r[4])) continue;
        RawPointer p;
        p.what = kPagePointerKinds[what].what;
        const bool mouse = IsMouse(p.what);
        if (mouse && p.what != What::MouseMove && button > 2) continue;  // back, forward: not the game's
        p.button = button == 2 ? Button::Right : button == 1 ? Button::Middle : Button::Left;
        p.finger = ClampedTo(r[1], std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max());
        p.steps = std::clamp(button, -GestureRecogniser::kMostWheelSteps, GestureRecogniser::kMostWheelSteps);
        // Far off the picture is as good as anywhere off it, and stays an int
        // when the gestures take its pixel.
        p.x = std::clamp(r[3], -kFarOff, kFarOff);
        p.y = std::clamp(r[4], -kFarOff, kFarOff);
        p.slop = (mouse ? kMouseSlop : kTouchSlop) * perCss;
        InputEvent e;
        e.kind = InputEvent::Kind::Pointer;
        e.at = PageTime(std::isfinite(r[5]) ? std::clamp(r[5], 0.0, kLatestPageMs) : 0.0);
        e.pointer = p;
        events.push_back(e);
      }
      if (n < static_cast<int>(raw_.size() / kPagePointerNumbers)) return;
    }
  }

  int StartGraphics() override { return WebStartGraphics() ? kNoError : kNoCanvas; }
  std::string GraphicsError(int) override { return "this browser cannot draw on the page"; }
  void StopGraphics() override { WebStopGraphics(); }

  // The frame is what the canvas shows; only rect is brought up to date,
  // and only it goes to the canvas: most frames in play are a sliver of
  // the time bar.
  void Show(const Graphics& gfx, const PixelRect& rect) override {
    // wasm is little-endian.
    const std::array<std::uint32_t, 16> rgba = EntryColoursAs(gfx.EntryColours(), ColourBytes::kRgba);
    const std::uint8_t* pixels = gfx.Pixels();
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      for (int x = rect.x; x < rect.x + rect.w; ++x)
        frame_[y * kWidth + x] = rgba[pixels[y * kWidth + x] & 15];
    WebPresent(frame_.data(), kWidth, kHeight, rect.x, rect.y, rect.w, rect.h);
  }

  bool OpenAudio(const ToneClock&, std::string& why) override {
    if (WebOpenAudio()) return true;
    why = "this browser has no Web Audio";
    return false;
  }
  void CloseAudio() override { WebCloseAudio(); }
  void Tone(double at_ms, int hz) override { WebTone(at_ms, hz); }
  void PauseAudio(bool paused) override { WebHidden(paused ? 1 : 0); }

  void ConsoleLine(std::string_view line) override { WebConsoleLine(std::string(line).c_str()); }

 private:
  // Callbacks run while the game sleeps; it goes on only once they return.
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    // Browsers allow sound only after a gesture; a key is one.
    WebUnlockAudio();
    const DomKeyResult r =
        MapDomKey({e->code, e->key, e->altKey != 0, e->ctrlKey != 0, e->metaKey != 0, e->repeat != 0});
    if (r.action == DomKeyResult::Action::Key) b->Arrived({InputEvent::Kind::Key, b->Now(), r.key});
    if (r.action == DomKeyResult::Action::ToggleFullscreen) WebToggleFullscreen();
    return r.prevent_default ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebBackend*>(self)->SetHidden(e->hidden != 0);
    return EM_FALSE;
  }

  void SetHidden(bool hidden) {
    Arrived({hidden ? InputEvent::Kind::Hidden : InputEvent::Kind::Shown, Now(), {}});
  }

  void Arrived(const InputEvent& e) {
    arrived_.push_back(e);
    WebWake();
  }

  std::vector<InputEvent> arrived_;
  std::array<double, kPagePointerNumbers * 64> raw_{};
  std::vector<std::uint32_t> frame_ = std::vector<std::uint32_t>(kWidth * kHeight);
};

}  // namespace

WebPlatform::WebPlatform(const MachineOptions& options)
    : RealTimeMachine(std::make_unique<WebBackend>(), options) {}

}  // namespace pipelink
