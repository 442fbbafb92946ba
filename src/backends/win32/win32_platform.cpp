#include "backends/win32/win32_platform.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/win32/surface_flushes.h"
#include "backends/win32/wave_out.h"
#include "backends/win32/win32_keys.h"
#include "platform/command_strip.h"
#include "platform/picture.h"
#include "platform/speaker.h"
#include "platform/window_pointer.h"

namespace pipelink {

namespace {

constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullscreenStyle = WS_POPUP;
constexpr wchar_t kClassName[] = L"Pipelink";
constexpr int kIconResource = 1;

enum GraphError : int {
  kNoError = 0,
  kClassFailed = 1,
  kWindowFailed = 2,
};

// The performance counter as the machine's clock.
MachineTime PerformanceCounterNow() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const std::int64_t ticks = c.QuadPart;
  constexpr std::int64_t kNano = 1'000'000'000;
  const std::chrono::nanoseconds since(ticks / frequency * kNano + ticks % frequency * kNano / frequency);
  return MachineTime(std::chrono::duration_cast<MachineClock::duration>(since));
}

// The word the game's thread sleeps on: whatever it is to see (a message
// taken in by the window's thread, Ctrl+C) moves it on and wakes the sleep.
void Nudge(volatile LONG* word) {
  InterlockedIncrement(word);
  WakeByAddressSingle(const_cast<LONG*>(word));
}

// Ctrl+C or Ctrl+Break in the console the program was started from: the
// handler runs on a thread of its own and only leaves word for the game's.
std::atomic<bool> g_interrupted{false};
std::atomic<volatile LONG*> g_wake_word{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  g_interrupted = true;
  if (volatile LONG* word = g_wake_word.load()) Nudge(word);
  return TRUE;
}

// A lock the window's thread may take again while it holds it: Windows calls
// the window's procedure from inside the calls the procedure makes.
class Lock {
 public:
  Lock() { InitializeCriticalSection(&section_); }
  ~Lock() { DeleteCriticalSection(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  void Take() { EnterCriticalSection(&section_); }
  void Give() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class Held {
 public:
  explicit Held(Lock& lock) : lock_(lock) { lock_.Take(); }
  ~Held() { lock_.Give(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  Lock& lock_;
};

// The window's thread asks itself to close the window and stop.
constexpr UINT kCloseWindow = WM_APP + 1;
// The game's thread wakes the window's, whose next wait flushes what was drawn.
constexpr UINT kFlushDrawing = WM_APP + 2;

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::int64_t Us(MachineTime t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

std::wstring Wide(std::string_view text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// A Windows record whose first field is its own size, the rest zero.
template <typename Record>
Record Sized() {
  Record r{};
  r.cbSize = sizeof(Record);
  return r;
}
template <>
WINDOWPLACEMENT Sized<WINDOWPLACEMENT>() {
  WINDOWPLACEMENT r{};
  r.length = sizeof(WINDOWPLACEMENT);
  return r;
}

bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

class Win32Backend : public MachineBackend {
 public:
  explicit Win32Backend(const WindowOptions& options) : options_(options) {
    // Sleeps end to the millisecond, not on the system's default tick of
    // 15.6 ms.
    timeBeginPeriod(1);
    g_wake_word = &wake_word_;
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
  }
  ~Win32Backend() override {
    CloseAudio();
    CloseWindow();
    if (class_registered_) UnregisterClassW(kClassName, instance_);
    SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    g_wake_word = nullptr;
    timeEndPeriod(1);
  }
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  MachineTime Now() override { return PerformanceCounterNow(); }
  std::chrono::system_clock::time_point WallClock() override { return std::chrono::system_clock::now(); }

  // The window lives on a thread of its own, which takes in its messages as
  // they come; the game's thread sleeps on a word that thread moves on, so
  // that a message wakes it at once and a sleep is one wait of the whole
  // timeout (one wake-up: under Wine, a wait on a message queue goes through
  // wineserver, its request's answer a wake-up of its own).
  void SleepUntil(MachineTime deadline) override {
    if (wine_) {
      // A look again, for the touch that lets the next frame flush itself,
      // is worth a wake-up only before a sleep longer than the flush's 50
      // ms: a shorter one ends in a look anyway.
      const MachineTime again = KeepDrawingOut();
      if (deadline - Now() > std::chrono::milliseconds(60)) deadline = std::min(deadline, again);
    }
    DWORD ms = INFINITE;
    if (deadline != MachineTime::max()) {
      const MachineTime now = Now();
      if (deadline <= now) return;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      ms = static_cast<DWORD>(std::min<std::int64_t>(left, 24 * 3600 * 1000));
    }
    LONG seen = seen_word_;
    WaitOnAddress(&wake_word_, &seen, sizeof seen, ms);
  }

  // Takes in what the window's thread has gathered; a close or Ctrl+C ends
  // the program.
  void TakeInput(std::vector<InputEvent>& events) override {
    seen_word_ = InterlockedCompareExchange(&wake_word_, 0, 0);
    bool quit = false, skip = false;
    {
      const Held held(lock_);
      events.insert(events.end(), taken_.begin(), taken_.end());
      taken_.clear();
      if (window_ && hidden_ != hidden_told_) {
        hidden_told_ = hidden_;
        events.push_back({hidden_ ? InputEvent::Kind::Hidden : InputEvent::Kind::Shown, Now(), {}});
      }
      StripChanged(strip_.Tick(StripMs(Now())));
      if (std::exchange(strip_due_, false)) PaintStrip();
      if (redraw_due_) {
        redraw_due_ = false;
        events.push_back({InputEvent::Kind::Redraw, Now(), {}});
      }
      quit = quit_;
      skip = std::exchange(skip_asked_, false) && strip_.SkipOffered();
      wake_asked_ = false;  // all taken in here
    }
    if (quit || g_interrupted) throw ProgramExit{0};
    if (skip) {
      IntroShowing(false);
      throw IntroSkipped{};
    }
  }

  int StartGraphics() override;
  int MakeWindow();
  std::string GraphicsError(int) override {
    if (!error_.empty()) return error_;
    return "graphics could not start";
  }
  void StopGraphics() override { CloseWindow(); }
  void Show(const Graphics& gfx, const PixelRect& rect) override;

  bool OpenAudio(const ToneClock& clock, std::string& why) override {
    speaker_ = std::make_unique<Speaker>();
    if (wave_.Open(*speaker_, clock, why)) return true;
    speaker_.reset();
    return false;
  }
  void CloseAudio() override {
    wave_.Close();
    speaker_.reset();
  }
  void Tone(double at_ms, int hz) override {
    if (speaker_) speaker_->Push(at_ms, hz);
  }
  void PauseAudio(bool paused) override { wave_.Pause(paused); }

  void ConsoleLine(std::string_view line) override {
    if (!Valid(GetStdHandle(STD_ERROR_HANDLE))) {
      // Started from a folder or a shortcut: there is no console to read it.
      MessageBoxW(nullptr, Wide(line).c_str(), L"Pipelink", MB_OK | MB_ICONERROR);
      return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* b = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!b) return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    bool answered = false;
    {
      const Held held(b->lock_);
      answered = b->OnMessage(hwnd, msg, wp, lp, result);
    }
    b->WakeIfAsked();
    return answered ? result : DefWindowProcW(hwnd, msg, wp, lp);
  }

  // What the window's thread gathered is there for the game's to see.
  void WakeIfAsked() {
    bool asked = false;
    {
      const Held held(lock_);
      asked = std::exchange(wake_asked_, false);
    }
    if (asked) Nudge(&wake_word_);
  }

  // The window's thread: makes the window, then takes in its messages until
  // asked to close it.
  void RunWindow(std::promise<int>& made) {
    int result = kNoError;
    {
      const Held held(lock_);
      result = MakeWindow();
    }
    made.set_value(result);
    if (result != kNoError) return;
    MSG msg;
    for (;;) {
      window_asleep_us_ = Us(Now());
      ++window_waits_;
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      window_asleep_us_ = -1;
      if (got <= 0) break;
      bool done = false;
      {
        const Held held(lock_);
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) done = OnKeyDown(msg);
        if (!done && msg.message == WM_CHAR) {
          if (const auto k = MapWinChar(static_cast<std::uint32_t>(msg.wParam))) PushKey(*k, msg);
          done = true;
        }
      }
      if (!done) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      {
        // A window that starts minimised says so only in its state.
        const Held held(lock_);
        const bool hidden = window_ && IsIconic(window_) != 0;
        if (hidden != hidden_) {
          hidden_ = hidden;
          wake_asked_ = true;
        }
      }
      WakeIfAsked();
    }
  }

  // The window's own messages; true when answered.
  bool OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
      case WM_CLOSE:
        quit_ = true;
        wake_asked_ = true;
        return true;
      case kCloseWindow:
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        return true;
      case kFlushDrawing:
        return true;  // the wait that follows is the point
      case WM_ERASEBKGND:
        result = 1;  // the picture and its bars cover it all
        return true;
      case WM_PAINT: {
        // The game's thread paints it all again, at once: it goes on while
        // Windows keeps this one in a loop of its own as the window is
        // dragged or resized.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        whole_due_ = true;
        redraw_due_ = true;
        wake_asked_ = true;
        return true;
      }
      case WM_SIZE:
        client_w_ = LOWORD(lp);
        client_h_ = HIWORD(lp);
        place_ = PicturePlace(client_w_, client_h_, options_.fill);
        strip_.Layout(client_w_, client_h_, place_);
        whole_due_ = true;
        redraw_due_ = true;
        wake_asked_ = true;
        return true;
      case WM_GETMINMAXINFO: {
        if (fullscreen_) return false;
        RECT r{0, 0, min_w_, min_h_};
        AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        mm->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        return true;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        OnButton(hwnd, msg, lp);
        return true;
      case WM_MOUSEMOVE:
        StripChanged(strip_.Moved(StripMs(Now())));
        if (held_ != 0) PushMouse(RawPointer::What::MouseMove, GestureRecogniser::Button::Left, lp);
        return true;
      case WM_CAPTURECHANGED:
        // Taken from us with a button still down (another window, the
        // system): the press ends where the mouse last was.
        if (held_ != 0 && reinterpret_cast<HWND>(lp) != hwnd) EndPresses();
        return true;
      case WM_MOUSEWHEEL:
        if (const int steps = wheel_.Add(static_cast<short>(HIWORD(wp))))
          Push(InputEvent::Kind::Pointer, WheelInWindow(steps));
        return true;
      case WM_SYSCOMMAND:
        // Alt or F10 alone would put the keyboard into the window menu, and
        // the next key would go there instead of to the game.
        return (wp & 0xfff0) == SC_KEYMENU && lp == 0;
      default:
        return false;
    }
  }

  // On the window's thread, with the lock held: an input for the game's.
  void Push(InputEvent::Kind kind, const RawPointer& pointer = {}) {
    InputEvent e{kind, Now(), {}};
    if (kind == InputEvent::Kind::Pointer) {
      e.at = MessageTime(static_cast<DWORD>(GetMessageTime()));
      e.pointer = pointer;
    }
    taken_.push_back(e);
    wake_asked_ = true;
  }

  // Windows stamps messages in milliseconds of its tick count.
  MachineTime MessageTime(DWORD stamp) {
    return Now() - std::chrono::milliseconds(static_cast<DWORD>(GetTickCount() - stamp));
  }

  // A finger or a pen the system turned into the mouse says so in the
  // message's extra information.
  static bool FromTouchOrPen() {
    constexpr LPARAM kSignatureMask = static_cast<LPARAM>(0xFFFFFF00);
    constexpr LPARAM kPromoted = static_cast<LPARAM>(0xFF515700);
    return (GetMessageExtraInfo() & kSignatureMask) == kPromoted;
  }

  void PushMouse(RawPointer::What what, GestureRecogniser::Button button, LPARAM lp) {
    // The window's pixel, which may lie outside it while the mouse is captured.
    last_mouse_x_ = static_cast<short>(LOWORD(lp));
    last_mouse_y_ = static_cast<short>(HIWORD(lp));
    Push(InputEvent::Kind::Pointer, MouseInWindow(what, button, last_mouse_x_, last_mouse_y_, place_,
                                                  FromTouchOrPen() ? kTouchSlop : kMouseSlop));
  }

  // A button down captures the mouse, so that a drag goes on, and the press
  // ends, outside the window; the last button up lets it go.
  void OnButton(HWND hwnd, UINT msg, LPARAM lp) {
    using Button = GestureRecogniser::Button;
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    const Button b = (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)   ? Button::Right
                     : (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) ? Button::Middle
                                                                      : Button::Left;
    const unsigned bit = 1u << static_cast<unsigned>(b);
    if (down) {
      const CommandStrip::Press press =
          strip_.PressAt(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)), StripMs(Now()));
      if (press.taken) {
        strip_held_ |= bit;
        skip_asked_ = skip_asked_ || press.skip;
        if (press.command) {
          taken_.push_back(
              {InputEvent::Kind::Key, MessageTime(static_cast<DWORD>(GetMessageTime())), *press.command});
        }
        wake_asked_ = wake_asked_ || press.command || press.skip;
        StripChanged(press.closed    ? CommandStrip::Change::Redraw
                     : press.changed ? CommandStrip::Change::Repaint
                                     : CommandStrip::Change::None);
        return;
      }
      if (held_ == 0) SetCapture(hwnd);
      held_ |= bit;
      PushMouse(RawPointer::What::MouseDown, b, lp);
      return;
    }
    if (strip_held_ & bit) {
      strip_held_ &= ~bit;
      return;
    }
    if ((held_ & bit) == 0) return;  // pressed elsewhere
    held_ &= ~bit;
    PushMouse(RawPointer::What::MouseUp, b, lp);
    if (held_ == 0) ReleaseCapture();
  }

  void EndPresses() {
    using Button = GestureRecogniser::Button;
    for (const Button b : {Button::Left, Button::Middle, Button::Right})
      if (held_ & (1u << static_cast<unsigned>(b)))
        Push(InputEvent::Kind::Pointer,
             MouseInWindow(RawPointer::What::MouseUp, b, last_mouse_x_, last_mouse_y_, place_));
    held_ = 0;
  }

  void PushKey(Keystroke k, const MSG& msg) {
    taken_.push_back({InputEvent::Kind::Key, MessageTime(msg.time), k});
    wake_asked_ = true;
  }

  // A key-down message; true when it is done with, false when it goes on to
  // be translated (the layout types a character) and to the window (the
  // system's own keys).
  bool OnKeyDown(const MSG& msg) {
    const auto lp = static_cast<std::uint32_t>(msg.lParam);
    if (msg.wParam == VK_F10 && !KeyHeld(VK_MENU) && !KeyHeld(VK_CONTROL) && !KeyHeld(VK_SHIFT)) {
      if ((lp & (1u << 30)) == 0) ToggleStrip();
      return true;
    }
    // Once the game is over F9 is the records panel's; before, the game's.
    if (msg.wParam == VK_F9 && strip_.RecordsOffered() && !KeyHeld(VK_MENU) && !KeyHeld(VK_CONTROL) &&
        !KeyHeld(VK_SHIFT)) {
      if ((lp & (1u << 30)) == 0) StripChanged(strip_.ToggleRecords());
      return true;
    }
    const WinKeyDown e{static_cast<std::uint16_t>(msg.wParam),
                       static_cast<std::uint8_t>((lp >> 16) & 0xff),
                       (lp & (1u << 24)) != 0,
                       (lp & (1u << 30)) != 0,
                       KeyHeld(VK_MENU),
                       KeyHeld(VK_CONTROL),
                       (GetKeyState(VK_NUMLOCK) & 1) != 0};
    const WinKeyResult r = MapWinKeyDown(e);
    switch (r.action) {
      case WinKeyResult::Action::Key:
        PushKey(r.key, msg);
        return true;
      case WinKeyResult::Action::ToggleFullscreen:
        ToggleFullscreen();
        return true;
      case WinKeyResult::Action::Nothing:
        return true;
      case WinKeyResult::Action::Type:
      case WinKeyResult::Action::System:
        return false;
    }
    return true;
  }

  static double StripMs(MachineTime t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
  }

  // Only the game's thread draws into the window; the strip's change is
  // painted when it next takes input.
  void StripChanged(CommandStrip::Change c) {
    if (c == CommandStrip::Change::Repaint) {
      strip_due_ = true;
      wake_asked_ = true;
    }
    if (c == CommandStrip::Change::Redraw) {
      whole_due_ = true;
      redraw_due_ = true;
      wake_asked_ = true;
    }
  }

  // F10: the strip over the picture, or away again.
  void ToggleStrip() { StripChanged(strip_.Toggle()); }

  void ShowRecords(const std::vector<std::string>& lines) override {
    {
      const Held held(lock_);
      StripChanged(strip_.OfferRecords(lines));
    }
    WakeIfAsked();
  }

  // Skip is offered while the title and the letter play, unless the game is
  // recorded or played back: a recording holds keys, not this.
  void IntroShowing(bool showing) override {
    {
      const Held held(lock_);
      StripChanged(strip_.OfferSkip(showing && !options_.log && options_.playback.empty()));
    }
    WakeIfAsked();
  }

  // The strip's pieces, each drawn whole on black and sent as it is.
  void PaintStrip() {
    if (!dc_) return;
    for (const PixelRect& r : strip_.Pieces()) {
      pixels_.assign(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h), 0xff000000u);
      strip_.Draw(r, pixels_.data(), r.w);
      SendPixels(r);
    }
  }

  // pixels_ (0xAARRGGBB, rect's size) to the window at rect: in the
  // window's own format, as it is, so that Wine draws it in one go (a
  // picture it has to convert or scale first may flush the window before
  // it is drawn).
  void SendPixels(const PixelRect& r) {
    if (r.Empty()) return;
    Drawing([&] { SendPixels(r, pixels_.data()); });
    touch_ = {r.x, r.y, pixels_[0]};
  }

  void SendPixels(const PixelRect& r, const std::uint32_t* pixels) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = r.w;
    h.biHeight = -r.h;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    SetDIBitsToDevice(dc_, r.x, r.y, static_cast<DWORD>(r.w), static_cast<DWORD>(r.h), 0, 0, 0,
                      static_cast<UINT>(r.h), pixels, reinterpret_cast<const BITMAPINFO*>(&h),
                      DIB_RGB_COLORS);
  }

  // One drawing call into the window, followed under Wine.
  template <typename Draw>
  void Drawing(Draw&& draw, bool touch = false) {
    if (!wine_) {
      draw();
      return;
    }
    const DWORD before = GetTickCount();
    draw();
    const DWORD after = GetTickCount();
    flushes_.Drew(before, after, Us(Now()), WindowNow(), touch);
  }

  SurfaceFlushes::Window WindowNow() const { return {window_waits_.load(), window_asleep_us_.load()}; }

  // Under Wine, before the game's thread sleeps: what it drew is to reach
  // the screen. Returns when to look again.
  MachineTime KeepDrawingOut() {
    const Held held(lock_);
    if (!dc_ || !window_) return MachineTime::max();
    const MachineTime now = Now();
    const SurfaceFlushes::Window window = WindowNow();
    switch (flushes_.BeforeSleep(Us(now), window)) {
      case SurfaceFlushes::Next::kNothing:
        return MachineTime::max();
      case SurfaceFlushes::Next::kTouch:
        Drawing([&] { SendPixels({touch_.x, touch_.y, 1, 1}, &touch_.pixel); }, true);
        return MachineTime::max();
      case SurfaceFlushes::Next::kAsk:
        PostMessageW(window_, kFlushDrawing, 0, 0);
        flushes_.Asked(window);
        asked_at_ = now;
        break;
      case SurfaceFlushes::Next::kLook:
        break;
    }
    // Soon, to send the touch once the window's thread has flushed; not for
    // long, as a window being dragged waits elsewhere.
    if (now - asked_at_ > std::chrono::milliseconds(50)) return MachineTime::max();
    return now + std::chrono::milliseconds(2);
  }

  // From the game's thread: the window's thread closes it and ends.
  void CloseWindow() {
    HWND window = nullptr;
    {
      const Held held(lock_);
      window = window_;
    }
    if (window) PostMessageW(window, kCloseWindow, 0, 0);
    if (window_thread_.joinable()) window_thread_.join();
    const Held held(lock_);
    window_ = nullptr;
    dc_ = nullptr;
    hidden_ = hidden_told_ = false;
  }

  // Alt+Enter: the window covers its monitor without a frame, and goes back
  // to where it was.
  void SetFullscreen(bool on) {
    if (on == fullscreen_ || !window_) return;
    const LONG_PTR visible = GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE;
    if (on) {
      GetWindowPlacement(window_, &windowed_);
      MONITORINFO mi = Sized<MONITORINFO>();
      if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &mi)) return;
      fullscreen_ = true;
      SetWindowLongPtrW(window_, GWL_STYLE, kFullscreenStyle | visible);
      SetWindowPos(window_, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top,
                   mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
      fullscreen_ = false;
      SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | visible);
      SetWindowPlacement(window_, &windowed_);
      SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    whole_due_ = true;
    redraw_due_ = true;
    wake_asked_ = true;
  }

  void ToggleFullscreen() {
    if (switch_limit_.Allow(Now())) SetFullscreen(!fullscreen_);
  }

  WindowOptions options_;
  HINSTANCE instance_ = GetModuleHandleW(nullptr);
  bool class_registered_ = false;
  // Everything below but the speaker is the window's thread's as much as the
  // game's: either holds the lock while it looks or changes.
  Lock lock_;
  bool quit_ = false;
  std::vector<InputEvent> taken_;  // inputs the game's thread has not taken yet
  bool wake_asked_ = false;        // the window's thread has news for the game's
  bool strip_due_ = false;         // the strip changed and is to be painted
  volatile LONG wake_word_ = 0;    // moved on for each piece of news
  LONG seen_word_ = 0;             // as it was when the game's thread last took input
  std::thread window_thread_;
  // How the window's thread waits, for the game's to see under Wine.
  std::atomic<std::uint32_t> window_waits_{0};
  std::atomic<std::int64_t> window_asleep_us_{-1};
  const bool wine_ = UnderWine();
  SurfaceFlushes flushes_;
  struct Touch {
    int x = 0, y = 0;
    std::uint32_t pixel = 0;
  } touch_;  // a pixel last sent, to send again unchanged
  MachineTime asked_at_{};

  HWND window_ = nullptr;
  HDC dc_ = nullptr;                   // the window's own (CS_OWNDC)
  std::vector<std::uint32_t> pixels_;  // what is sent to the window next, drawn here
  PixelRect place_;                    // the picture within the window
  int client_w_ = 0, client_h_ = 0;
  int min_w_ = kScreenW, min_h_ = kScreenH;  // the smallest client area
  bool hidden_ = false;                      // minimised, as last seen
  bool hidden_told_ = false;                 // minimised, as last told to the core
  bool whole_due_ = false;                   // resized, painted over: the bars too
  bool redraw_due_ = false;                  // the core is to show everything again
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_ = Sized<WINDOWPLACEMENT>();
  // The mouse: the buttons held (a bit for each), where it last was.
  unsigned held_ = 0;
  int last_mouse_x_ = 0, last_mouse_y_ = 0;
  WheelSteps wheel_{WHEEL_DELTA};
  CommandStrip strip_;       // the commands beside the picture, or behind a handle
  unsigned strip_held_ = 0;  // the buttons pressed on the strip (a bit for each)
  bool skip_asked_ = false;  // Skip was pressed: the next look at input skips
  FullscreenSwitchLimit switch_limit_;

  WaveOut wave_;
  std::unique_ptr<Speaker> speaker_;

  std::string error_;
};

int Win32Backend::StartGraphics() {
  {
    const Held held(lock_);
    if (window_) return kNoError;
  }
  if (window_thread_.joinable()) window_thread_.join();
  std::promise<int> made;
  std::future<int> result = made.get_future();
  window_thread_ = std::thread([this, &made] { RunWindow(made); });
  const int code = result.get();
  if (code != kNoError) window_thread_.join();
  return code;
}

int Win32Backend::MakeWindow() {
  if (!class_registered_) {
    WNDCLASSEXW wc = Sized<WNDCLASSEXW>();
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Win32Backend::WindowProc;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(kIconResource));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) {
      error_ = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
      return kClassFailed;
    }
    class_registered_ = true;
  }

  // The largest whole factor that fits the desktop's free area, frame and
  // all.
  RECT work{0, 0, kScreenW, kScreenH};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
  const int work_w = static_cast<int>(work.right - work.left),
            work_h = static_cast<int>(work.bottom - work.top);
  const int frame_w = static_cast<int>(frame.right - frame.left),
            frame_h = static_cast<int>(frame.bottom - frame.top);
  const WindowSize size =
      ChooseWindowSize(options_.scale, work_w - frame_w, work_h - frame_h, kLargestAutoScale);
  // Smaller than 640x480 only on a desktop smaller than that.
  min_w_ = std::min(kScreenW, size.w);
  min_h_ = std::min(kScreenH, size.h);
  const int outer_w = size.w + frame_w, outer_h = size.h + frame_h;
  const int x = static_cast<int>(work.left) + std::max(0, (work_w - outer_w) / 2);
  const int y = static_cast<int>(work.top) + std::max(0, (work_h - outer_h) / 2);
  SetLastError(0);
  window_ = CreateWindowExW(0, kClassName, Wide(options_.title).c_str(), kWindowedStyle, x, y, outer_w,
                            outer_h, nullptr, nullptr, instance_, this);
  if (!window_) {
    error_ = "cannot open a window (error " + std::to_string(GetLastError()) + ")";
    return kWindowFailed;
  }
  if (options_.fullscreen) SetFullscreen(true);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  whole_due_ = true;
  return kNoError;
}

void Win32Backend::Show(const Graphics& gfx, const PixelRect& rect) {
  const Held held(lock_);
  // The window's own DC, taken by the thread that draws the picture.
  if (!dc_ && window_) dc_ = GetDC(window_);
  if (!dc_ || place_.Empty()) return;
  const bool whole = whole_due_ || rect == kWholeScreen;
  const std::array<std::uint32_t, 16> colours = EntryColoursAs(gfx.EntryColours(), ColourBytes::kBgr0);
  if (whole) {
    // The letterbox bars.
    const PixelRect bars[] = {
        {0, 0, client_w_, place_.y},
        {0, place_.y + place_.h, client_w_, client_h_ - place_.y - place_.h},
        {0, place_.y, place_.x, place_.h},
        {place_.x + place_.w, place_.y, client_w_ - place_.x - place_.w, place_.h},
    };
    for (const PixelRect& r : bars)
      if (!r.Empty()) Drawing([&] { PatBlt(dc_, r.x, r.y, r.w, r.h, BLACKNESS); });
  }
  // Drawn here as every machine draws it (each screen pixel a block, or
  // averages when shrunk), then sent as it is.
  const PixelRect out = whole ? place_ : WindowRectOf(rect, place_);
  if (!out.Empty()) {
    pixels_.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
    DrawPicture(gfx.Pixels(), colours, place_, out, pixels_.data(), out.w);
    SendPixels(out);
  }
  // The strip over what was just drawn (beside the picture, only after the
  // bars were filled).
  if (whole || strip_.OverPicture()) {
    const PixelRect changed = whole ? PixelRect{0, 0, client_w_, client_h_} : WindowRectOf(rect, place_);
    for (const PixelRect& r : strip_.Pieces())
      if (!Intersection(r, changed).Empty()) {
        pixels_.assign(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h), 0xff000000u);
        strip_.Draw(r, pixels_.data(), r.w);
        SendPixels(r);
      }
  }
  GdiFlush();
  whole_due_ = false;
}

// PIPELINK_WAIT_LOG names a file that takes a line as each of the game's
// waits begins, for measuring the program from outside: the waits begun
// before it, the milliseconds all of them asked for, the game's time, when
// that time was on the clock, the clock now (microseconds of the performance
// counter), and the machine's sleeps and frames so far. A recording's own
// hook on the waits takes the place of this one.
void LogWaits(RealTimeMachine& machine) {
  const char* name = std::getenv("PIPELINK_WAIT_LOG");
  if (!name || !*name) return;
  std::FILE* opened = std::fopen(name, "w");
  if (!opened) return;
  std::setvbuf(opened, nullptr, _IOFBF, 1 << 16);
  const std::shared_ptr<std::FILE> file(opened, &std::fclose);
  machine.OnWait([&machine, file](std::int64_t waits) {
    auto us = [](MachineTime t) { return static_cast<long long>(Us(t)); };
    const RealTimeMachine::Counts& c = machine.Tally();
    std::fprintf(file.get(), "%lld %.0f %lld %lld %lld %lld %lld\n", static_cast<long long>(waits),
                 machine.WaitedMs(), us(machine.PassTime()), us(machine.PassTimeReal()),
                 us(PerformanceCounterNow()), static_cast<long long>(c.sleeps),
                 static_cast<long long>(c.frames));
  });
}

}  // namespace

Win32Platform::Win32Platform(const WindowOptions& options)
    : RealTimeMachine(std::make_unique<Win32Backend>(options), options) {
  LogWaits(*this);
}

}  // namespace pipelink
