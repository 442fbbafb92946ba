#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "platform/gestures.h"
#include "platform/schedule.h"
#include "platform/web/web_keys.h"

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
EM_JS(void, WebTone, (double at_ms, int hz), { Module.page.tone(at_ms, hz); });
EM_JS(void, WebHidden, (int hidden), { Module.page.hidden(hidden !== 0); });
EM_JS(void, WebConsoleLine, (const char* text), { Module.page.consoleLine(UTF8ToString(text)); });
EM_JS(double, WebWallClockMs, (), { return Date.now(); });
// The page wakes the game when the mouse or a finger does something.
EM_JS(void, WebWatchPointer, (), {
  Module.page.onPointer(() => { if (Module.pipelinkWake) Module.pipelinkWake(); });
});
// Copies up to max of the page's pointer events into out, six numbers each
// (what, pointer, button, x, y, when); the count.
EM_JS(int, WebTakePointer, (double* out, int max), {
  const events = Module.page.takePointer();
  const n = Math.min(events.length, max);
  for (let i = 0; i < n; ++i)
    for (let j = 0; j < 6; ++j) HEAPF64[(out >> 3) + 6 * i + j] = events[i][j];
  return n;
});
// How wide the picture is on the page, in CSS pixels.
EM_JS(double, WebPictureCssWidth, (), {
  return document.getElementById('canvas').getBoundingClientRect().width;
});
// clang-format on

namespace pipelink {

namespace {

using Clock = WaitSchedule::Clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kWidth = Graphics::kWidth;
constexpr int kHeight = Graphics::kHeight;
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// While hidden the game stands still; it only looks now and then whether it
// is shown again (the browser wakes it at once when it is).
constexpr double kHiddenNapMs = 250;
// How long ReadKey sleeps with nothing to do; a key wakes it at once.
constexpr double kKeyNapMs = 1000;
// The page wakes at most once a frame: a wait that ends sooner sleeps on
// to the next frame, and the absolute schedule lets the waits after it end
// at once, so two 8 ms passes share one wake-up and the pace stays the
// same. Half the wake-ups, half the browser's work for its timers.
constexpr auto kShortestSleep = std::chrono::microseconds(1'000'000 / 60);
// A stretch of waits that all end at once (the schedule running behind)
// still gives the browser its turn this often, or the page would freeze.
constexpr auto kYieldEvery = std::chrono::milliseconds(100);

enum GraphError : int { kNoError = 0, kNoCanvas = 1 };

// The page's clock less the time it spent hidden: the game's waits stand
// still while nobody sees them, and go on where they were, instead of
// racing to catch up.
class PageClock {
 public:
  Clock::time_point Now() const {
    const double ms = (hidden_ ? hidden_since_ : emscripten_get_now()) - hidden_total_;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ms(ms)));
  }
  bool Hidden() const { return hidden_; }
  void SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    const double now = emscripten_get_now();
    if (hidden) {
      hidden_since_ = now;
    } else {
      hidden_total_ += now - hidden_since_;
    }
    hidden_ = hidden;
  }

 private:
  bool hidden_ = false;
  double hidden_since_ = 0;
  double hidden_total_ = 0;
};

}  // namespace

struct WebPlatform::Machine : DrawingClock {
  PageClock clock;
  Graphics* gfx = nullptr;
  Clock::time_point drawn_until{};
  WaitSchedule schedule;
  KeyQueue keys;
  GestureRecogniser gestures;
  PointerQueue pointers;
  std::vector<PointerCommand> recognised;
  std::array<double, 6 * 64> raw{};
  std::function<void()> on_wait;

  bool graphics_up = false;
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(kWidth * kHeight);
  // The picture's generation and the entries' colours the canvas shows: a
  // frame that looks the same is not worth sending again.
  std::uint64_t shown_generation = 0;
  std::array<std::uint32_t, 16> shown_colours{};
  // The game has read a key since the last frame: the frame that answers it
  // goes out without waiting for the 60-a-second pace.
  bool key_unanswered = false;
  Clock::time_point last_present{};
  Clock::time_point last_look{};
  Clock::time_point last_yield{};

  bool waiting_for_key = false;
  double waited_ms = 0;

  double Stamp() { return Ms(schedule.Stamp(clock.Now()).time_since_epoch()).count(); }

  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* m = static_cast<Machine*>(self);
    // Browsers allow sound only after a gesture; the first key is one.
    WebUnlockAudio();
    const DomKeyResult r =
        MapDomKey({e->code, e->key, e->altKey != 0, e->ctrlKey != 0, e->metaKey != 0, e->repeat != 0});
    if (r.action == DomKeyResult::Action::Key) {
      m->keys.Push(r.key);  // a full buffer drops the key
      if (m->waiting_for_key) WebWake();
    }
    if (r.action == DomKeyResult::Action::ToggleFullscreen) WebToggleFullscreen();
    return r.prevent_default ? EM_TRUE : EM_FALSE;
  }

  // The page's mouse and finger events into the game's gestures. The slops
  // are a mouse's 4 and a finger's 10 CSS pixels, whatever the scale.
  void TakePointer() {
    const double css = WebPictureCssWidth();
    if (css > 0) gestures.SetSlops(4 * kWidth / css, 10 * kWidth / css);
    using B = GestureRecogniser::Button;
    for (;;) {
      const int n = WebTakePointer(raw.data(), static_cast<int>(raw.size() / 6));
      for (int i = 0; i < n; ++i) {
        const double* e = &raw[6 * i];
        const auto id = static_cast<std::int64_t>(e[1]);
        const int button = static_cast<int>(e[2]);
        const B b = button == 2 ? B::Right : button == 1 ? B::Middle : B::Left;
        const double x = e[3], y = e[4], at = e[5];
        switch (static_cast<int>(e[0])) {
          case 0:
            if (button <= 2) gestures.MouseDown(b, x, y);
            break;
          case 1:
            gestures.MouseMove(x, y);
            break;
          case 2:
            if (button <= 2) gestures.MouseUp(b, x, y);
            break;
          case 3:
            gestures.TouchDown(id, x, y, at);
            break;
          case 4:
            gestures.TouchMove(id, x, y, at);
            break;
          case 5:
            gestures.TouchUp(id, x, y, at);
            break;
          case 6:
            gestures.TouchCancel();
            break;
          case 7:
            gestures.Wheel(button);
            break;
          default:
            break;
        }
      }
      if (n < static_cast<int>(raw.size() / 6)) break;
    }
    gestures.Tick(emscripten_get_now());
    gestures.Take(recognised);
    for (const PointerCommand& c : recognised) pointers.Push(c);  // a full queue drops it
    recognised.clear();
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* m = static_cast<Machine*>(self);
    m->SetHidden(e->hidden != 0);
    return EM_FALSE;
  }

  void SetHidden(bool hidden) {
    clock.SetHidden(hidden);
    WebHidden(hidden ? 1 : 0);
    if (!hidden) WebWake();
  }

  // The part of the screen that differs from what the canvas shows: what
  // Graphics says its drawing changed since the last frame, or everything
  // when an entry's colour changed; empty when it looks the same.
  struct Box {
    int x1 = kWidth, y1 = kHeight, x2 = -1, y2 = -1;
    bool Empty() const { return x2 < x1; }
  };
  Box Changed(const Graphics& gfx) const {
    if (gfx.EntryColours() != shown_colours) return {0, 0, kWidth - 1, kHeight - 1};
    const Graphics::Changes& c = gfx.PendingChanges();
    if (c.x1 > c.x2) return {};
    return {c.x1, c.y1, c.x2, c.y2};
  }

  // The frame is what the canvas shows; only box is brought up to date.
  void Present(Graphics& gfx, Box box) {
    const std::array<std::uint32_t, 16> colours = gfx.EntryColours();
    // 0x00RRGGBB to the canvas's bytes R, G, B, A (wasm is little-endian).
    std::array<std::uint32_t, 16> rgba;
    for (int e = 0; e < 16; ++e) {
      const std::uint32_t c = colours[e];
      rgba[e] = 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
    }
    const std::uint8_t* pixels = gfx.Pixels();
    for (int y = box.y1; y <= box.y2; ++y)
      for (int x = box.x1; x <= box.x2; ++x) frame[y * kWidth + x] = rgba[pixels[y * kWidth + x] & 15];
    WebPresent(frame.data(), kWidth, kHeight, box.x1, box.y1, box.x2 - box.x1 + 1, box.y2 - box.y1 + 1);
    gfx.TakeChanges();
    shown_colours = colours;
    shown_generation = gfx.Generation();
    last_present = clock.Now();
    key_unanswered = false;
  }
  void PresentAll(Graphics& gfx) { Present(gfx, {0, 0, kWidth - 1, kHeight - 1}); }

  // Whether a changed picture is still to be shown.
  bool FramePending(const Graphics& gfx) const { return graphics_up && gfx.Generation() != shown_generation; }

  void MaybePresent(Graphics& gfx) {
    if (!FramePending(gfx)) return;
    const Clock::time_point now = clock.Now();
    if (!key_unanswered && now - last_present < kFrameInterval) return;
    if (!key_unanswered && now - last_look < kFrameInterval) return;
    last_look = now;
    const Box changed = Changed(gfx);
    if (changed.Empty()) {
      gfx.TakeChanges();
      shown_generation = gfx.Generation();
      key_unanswered = false;
      return;
    }
    // Only the changed part goes to the canvas: most frames in play are a
    // sliver of the time bar.
    Present(gfx, changed);
  }

  // When a held-back frame may be looked at and sent.
  Clock::time_point NextLook() const { return std::max(last_present, last_look) + kFrameInterval; }

  void Sleep(double ms) {
    WebSleep(std::max(ms, 0.0));
    last_yield = clock.Now();
  }

  // Drawing takes time: the page shows the picture partway drawn while it
  // passes. The page wakes at most once a frame, so drawing time is slept
  // off a frame's worth at a time; the less than a frame left when the game
  // next waits is part of that wait, as any drawing before a wait is.
  void Spend(std::int64_t microseconds) override {
    const Clock::time_point now = clock.Now();
    drawn_until = std::max(drawn_until, now) + std::chrono::microseconds(microseconds);
    if (gfx && drawn_until - now >= kFrameInterval) WaitUntil(*gfx, drawn_until);
  }

  // Sleeps until t on the page's clock, showing the picture as it changes.
  // Any "let this much time pass while showing the picture" comes here.
  void WaitUntil(Graphics& gfx, Clock::time_point t) {
    for (;;) {
      if (clock.Hidden()) {
        Sleep(kHiddenNapMs);
        continue;
      }
      MaybePresent(gfx);
      const Clock::time_point now = clock.Now();
      if (now >= t) {
        if (now - last_yield > kYieldEvery) Sleep(0);
        return;
      }
      Clock::time_point wake = std::max(t, now + kShortestSleep);
      // A frame held back by the 60-a-second pace goes out when it is due.
      if (FramePending(gfx)) wake = std::min(wake, std::max(now, NextLook()));
      Sleep(Ms(wake - now).count());
    }
  }
};

WebPlatform::WebPlatform(const WebOptions& options) : options_(options), m_(std::make_unique<Machine>()) {
  m_->gfx = &gfx_;
  if (!options.instant_drawing) gfx_.SetDrawingClock(m_.get());
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m_.get(), EM_TRUE, &Machine::OnKeyDown);
  emscripten_set_visibilitychange_callback(m_.get(), EM_FALSE, &Machine::OnVisibility);
  WebWatchPointer();
  // The page may open in a tab nobody looks at.
  EmscriptenVisibilityChangeEvent now{};
  if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden) m_->SetHidden(true);
  m_->last_yield = m_->clock.Now();
}

WebPlatform::~WebPlatform() {
  gfx_.SetDrawingClock(nullptr);
  emscripten_html5_remove_all_event_listeners();
  WebTone(m_->Stamp(), 0);
}

void WebPlatform::OnWait(std::function<void()> hook) { m_->on_wait = std::move(hook); }

int WebPlatform::InitGraph() {
  if (m_->graphics_up) return kNoError;
  if (!WebStartGraphics()) return kNoCanvas;
  m_->graphics_up = true;
  gfx_.Reset();
  m_->PresentAll(gfx_);
  return kNoError;
}

std::string WebPlatform::GraphErrorMsg(int code) {
  if (code == kNoError) return "no error";
  return "this browser cannot draw on the page";
}

void WebPlatform::CloseGraph() {
  if (!m_->graphics_up) return;
  m_->graphics_up = false;
  WebStopGraphics();
}

bool WebPlatform::KeyPressed() {
  gfx_.SettleDrawing();
  return !m_->keys.Empty();
}

std::uint8_t WebPlatform::ReadKey() {
  gfx_.SettleDrawing();
  for (;;) {
    if (!m_->keys.Empty()) {
      m_->key_unanswered = true;
      return m_->keys.Pop();
    }
    if (m_->on_wait) m_->on_wait();
    if (m_->clock.Hidden()) {
      m_->Sleep(kHiddenNapMs);
      continue;
    }
    m_->MaybePresent(gfx_);
    double nap = kKeyNapMs;
    if (m_->FramePending(gfx_)) nap = std::max(0.0, Ms(m_->NextLook() - m_->clock.Now()).count());
    m_->waiting_for_key = true;
    m_->Sleep(nap);
    m_->waiting_for_key = false;
  }
}

std::optional<PointerCommand> WebPlatform::PeekPointer() {
  gfx_.SettleDrawing();
  m_->TakePointer();
  return m_->pointers.Front();
}

std::optional<PointerCommand> WebPlatform::ReadPointer() {
  gfx_.SettleDrawing();
  m_->TakePointer();
  const std::optional<PointerCommand> c = m_->pointers.Pop();
  if (c) m_->key_unanswered = true;  // its answer goes out at once, as a key's does
  return c;
}

double WebPlatform::WaitedMs() const { return m_->waited_ms; }

void WebPlatform::Delay(int ms) {
  gfx_.SettleDrawing();
  if (ms > 0) m_->waited_ms += ms;
  if (m_->on_wait) m_->on_wait();
  m_->drawn_until = {};
  m_->WaitUntil(gfx_, m_->schedule.BeginWait(m_->clock.Now(), ms));
}

TimeOfDay WebPlatform::GetTime() {
  gfx_.SettleDrawing();
  // The time of day stands still with the page's clock while it is hidden.
  const Clock::duration behind =
      Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ms(emscripten_get_now()))) -
      m_->clock.Now();
  return LocalTimeOfDay(std::chrono::system_clock::now() -
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(behind));
}

void WebPlatform::Sound(int hz) {
  gfx_.SettleDrawing();
  WebTone(m_->Stamp(), hz > 0 ? hz : 0);
}

void WebPlatform::NoSound() {
  gfx_.SettleDrawing();
  WebTone(m_->Stamp(), 0);
}

// The one place the game's random numbers start from: the chosen seed, or
// the clock.
std::uint64_t WebPlatform::RandomizeSeed() {
  if (options_.seeded) return SeedForRandomize(options_.seed, randomize_calls_++);
  const auto wall = static_cast<std::uint64_t>(WebWallClockMs());
  const auto fine = static_cast<std::uint64_t>(std::llround(emscripten_get_now() * 1000.0));
  return SeedFromClocks(wall, fine);
}

void WebPlatform::ConsoleLine(std::string_view line) { WebConsoleLine(std::string(line).c_str()); }

}  // namespace pipelink
