#include "platform/win32/win32_platform.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/schedule.h"
#include "platform/sdl/picture.h"
#include "platform/win32/win32_keys.h"

namespace pipelink {

namespace {

// The performance counter, in nanoseconds.
struct PerformanceClock {
  using rep = std::int64_t;
  using period = std::nano;
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<PerformanceClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept {
    static const std::int64_t frequency = [] {
      LARGE_INTEGER f;
      QueryPerformanceFrequency(&f);
      return static_cast<std::int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const std::int64_t ticks = c.QuadPart;
    constexpr std::int64_t kNano = 1'000'000'000;
    return time_point(duration(ticks / frequency * kNano + ticks % frequency * kNano / frequency));
  }
};

using Clock = PerformanceClock;

constexpr int kScreenW = Graphics::kWidth;
constexpr int kScreenH = Graphics::kHeight;
constexpr PixelRect kWholeScreen{0, 0, kScreenW, kScreenH};
constexpr int kMaxScale = 3;
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// A frame may wait this long past its slot for the end of the wait in
// progress rather than wake the sleeper: the play loop's passes end every
// 8 ms anyway.
constexpr auto kFrameLateness = std::chrono::milliseconds(8);
// Alt+Enter hammered flips the window at most this often.
constexpr auto kToggleGap = std::chrono::milliseconds(300);
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullscreenStyle = WS_POPUP;
constexpr wchar_t kClassName[] = L"Pipelink";
constexpr int kIconResource = 1;

enum GraphError : int {
  kNoError = 0,
  kClassFailed = 1,
  kWindowFailed = 2,
};

// Ctrl+C or Ctrl+Break in the console the program was started from: the
// handler runs on a thread of its own and only leaves word for the game's.
std::atomic<bool> g_interrupted{false};
std::atomic<DWORD> g_game_thread{0};

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  g_interrupted = true;
  if (const DWORD thread = g_game_thread.load()) PostThreadMessageW(thread, WM_NULL, 0, 0);
  return TRUE;
}

// The game's clock: the performance counter less all the time the window
// spent minimised, during which it stands still.
class GameClock {
 public:
  Clock::time_point Now() const {
    const Clock::rep frozen = frozen_.load();
    if (frozen != kRunning) return Clock::time_point(Clock::duration(frozen));
    return Clock::now() - Clock::duration(behind_.load());
  }
  // The real moment at which the running clock reads t.
  Clock::time_point RealAt(Clock::time_point t) const { return t + Clock::duration(behind_.load()); }
  Clock::duration Behind() const { return Clock::now() - Now(); }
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

// The 8-bit picture as GDI takes it: top row first, the 16 entries' colours
// as its colour table.
struct PictureInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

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

}  // namespace

struct Win32Platform::Machine : DrawingClock {
  GameClock clock;
  BasicWaitSchedule<Clock> schedule;
  KeyQueue keys;
  bool quit = false;

  HINSTANCE instance = GetModuleHandleW(nullptr);
  bool class_registered = false;
  HWND window = nullptr;
  HDC dc = nullptr;  // the window's own (CS_OWNDC)
  PictureInfo info{};
  PixelRect place;  // the picture within the window
  int client_w = 0, client_h = 0;
  bool hidden = false;     // minimised: nobody sees the game, so it stands still
  bool whole_due = false;  // exposed, resized: the whole window again
  bool fullscreen = false;
  WINDOWPLACEMENT windowed = Sized<WINDOWPLACEMENT>();
  Clock::time_point last_toggle = Clock::now() - kToggleGap;
  int min_w = kScreenW, min_h = kScreenH;  // the smallest client area

  // The entries' colours the window shows, and the picture's generation
  // then: a frame that looks the same is not worth sending again.
  std::array<std::uint32_t, 16> shown_colours{};
  std::uint64_t shown_generation = 0;
  Graphics* gfx = nullptr;
  Clock::time_point drawn_until{};
  // The game has read a key since the last frame: the frame that answers it
  // goes out without waiting for the 60-a-second pace.
  bool key_unanswered = false;
  Clock::time_point last_look{};

  std::string error;

  Machine() {
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = kScreenW;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 16;
    // The waits sleep to the millisecond, not to the system's default tick
    // of 15.6 ms.
    timeBeginPeriod(1);
  }
  ~Machine() override {
    CloseWindow();
    if (class_registered) UnregisterClassW(kClassName, instance);
    timeEndPeriod(1);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* m = reinterpret_cast<Machine*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (m) {
      LRESULT result = 0;
      if (m->OnMessage(hwnd, msg, wp, lp, result)) return result;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  // The window's own messages; true when answered.
  bool OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
      case WM_CLOSE:
        quit = true;
        return true;
      case WM_ERASEBKGND:
        result = 1;  // the picture and its bars cover it all
        return true;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        whole_due = true;
        if (gfx && !hidden) Present(*gfx);
        EndPaint(hwnd, &ps);
        return true;
      }
      case WM_SIZE:
        client_w = LOWORD(lp);
        client_h = HIWORD(lp);
        place = PicturePlace(client_w, client_h);
        SetHidden(wp == SIZE_MINIMIZED);
        whole_due = true;
        return true;
      case WM_GETMINMAXINFO: {
        if (fullscreen) return false;
        RECT r{0, 0, min_w, min_h};
        AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        mm->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        return true;
      }
      case WM_SYSCOMMAND:
        // Alt or F10 alone would put the keyboard into the window menu, and
        // the next key would go there instead of to the game.
        if ((wp & 0xfff0) == SC_KEYMENU && lp == 0) return true;
        return false;
      default:
        return false;
    }
  }

  void CloseWindow() {
    if (window) DestroyWindow(window);
    window = nullptr;
    dc = nullptr;
    SetHidden(false);
  }

  // While nobody can see the game its clock stands still; shown again, it
  // goes on where it was.
  void SetHidden(bool now_hidden) {
    if (now_hidden == hidden) return;
    hidden = now_hidden;
    if (hidden) {
      clock.Stop();
    } else {
      clock.Start();
      whole_due = true;
    }
  }

  // Alt+Enter: the window covers its monitor without a frame, and goes back
  // to where it was.
  void SetFullscreen(bool on) {
    if (on == fullscreen || !window) return;
    if (on) {
      GetWindowPlacement(window, &windowed);
      MONITORINFO mi = Sized<MONITORINFO>();
      if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &mi)) return;
      const LONG_PTR visible = GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
      fullscreen = true;
      SetWindowLongPtrW(window, GWL_STYLE, kFullscreenStyle | visible);
      SetWindowPos(window, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top,
                   mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
      const LONG_PTR visible = GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
      fullscreen = false;
      SetWindowLongPtrW(window, GWL_STYLE, kWindowedStyle | visible);
      SetWindowPlacement(window, &windowed);
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    whole_due = true;
  }

  void ToggleFullscreen() {
    const Clock::time_point now = Clock::now();
    if (now - last_toggle < kToggleGap) return;
    last_toggle = now;
    SetFullscreen(!fullscreen);
  }

  static bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

  // A key-down message; true when the message is done with, false when it
  // goes on to be translated and to the window.
  bool OnKeyDown(const MSG& msg) {
    const auto lp = static_cast<std::uint32_t>(msg.lParam);
    const WinKeyDown e{static_cast<std::uint16_t>(msg.wParam),
                       static_cast<std::uint8_t>((lp >> 16) & 0xff),
                       (lp & (1u << 24)) != 0,
                       (lp & (1u << 30)) != 0,
                       Held(VK_MENU),
                       Held(VK_CONTROL),
                       (GetKeyState(VK_NUMLOCK) & 1) != 0};
    const WinKeyResult r = MapWinKeyDown(e);
    switch (r.action) {
      case WinKeyResult::Action::Key:
        keys.Push(r.key);  // a full buffer drops the key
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

  // Takes in every message waiting; a close or Ctrl+C ends the program from
  // whichever call is running.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        continue;
      }
      if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && OnKeyDown(msg)) continue;
      if (msg.message == WM_CHAR) {
        if (const auto k = MapWinChar(static_cast<std::uint32_t>(msg.wParam))) keys.Push(*k);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (quit || g_interrupted) throw ProgramExit{0};
  }

  std::uint8_t PopKey() {
    key_unanswered = true;
    return keys.Pop();
  }

  // The screen rectangle that looks different from what the window shows,
  // empty when nothing does.
  PixelRect Changes(const Graphics& g) const {
    if (g.EntryColours() != shown_colours) return kWholeScreen;
    const Graphics::Changes& c = g.PendingChanges();
    if (c.x1 > c.x2) return {};
    return {c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1};
  }

  // The picture's rows of screen as a picture of their own: where a source
  // rectangle starts in a top-down picture is read from its bottom by some
  // GDIs and from its top by others, but all the rows is all the rows.
  void Blit(const Graphics& g, const PixelRect& screen, const PixelRect& out) {
    info.header.biHeight = -screen.h;
    StretchDIBits(dc, out.x, out.y, out.w, out.h, screen.x, 0, screen.w, screen.h,
                  g.Pixels() + static_cast<std::ptrdiff_t>(screen.y) * kScreenW,
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  }

  void Present(Graphics& g) {
    if (!dc || place.Empty()) return;
    const bool whole = whole_due;
    const std::array<std::uint32_t, 16> colours = g.EntryColours();
    for (int e = 0; e < 16; ++e) {
      const std::uint32_t c = colours[e];
      info.colours[e] = {static_cast<BYTE>(c & 0xff), static_cast<BYTE>((c >> 8) & 0xff),
                         static_cast<BYTE>((c >> 16) & 0xff), 0};
    }
    const int scale = place.w / kScreenW;
    if (whole) {
      // The letterbox bars.
      PatBlt(dc, 0, 0, client_w, place.y, BLACKNESS);
      PatBlt(dc, 0, place.y + place.h, client_w, client_h - place.y - place.h, BLACKNESS);
      PatBlt(dc, 0, place.y, place.x, place.h, BLACKNESS);
      PatBlt(dc, place.x + place.w, place.y, client_w - place.x - place.w, place.h, BLACKNESS);
    }
    if (scale >= 1) {
      // Whole pixels: each screen pixel a square of scale window pixels.
      SetStretchBltMode(dc, COLORONCOLOR);
      const PixelRect screen = whole ? kWholeScreen : Changes(g);
      if (!screen.Empty())
        Blit(g, screen,
             {place.x + screen.x * scale, place.y + screen.y * scale, screen.w * scale, screen.h * scale});
    } else {
      // Smaller than the screen (a desktop under 640x480): averaged, so thin
      // lines stay visible.
      SetStretchBltMode(dc, HALFTONE);
      SetBrushOrgEx(dc, 0, 0, nullptr);
      Blit(g, kWholeScreen, place);
    }
    GdiFlush();
    g.TakeChanges();
    shown_colours = colours;
    shown_generation = g.Generation();
    whole_due = false;
    last_look = Clock::now();
    key_unanswered = false;
  }

  // At most 60 times a second the window is brought up to date, except
  // that the frame answering a key goes out at once.
  void MaybePresent(Graphics& g) {
    if (!window || hidden) return;
    if (!whole_due && g.Generation() == shown_generation) return;
    const Clock::time_point now = Clock::now();
    if (!key_unanswered && now - last_look < kFrameInterval) return;
    last_look = now;
    if (!whole_due && Changes(g).Empty()) {
      g.TakeChanges();
      shown_generation = g.Generation();
      key_unanswered = false;
      return;
    }
    Present(g);
  }

  bool FrameWaiting(const Graphics& g) const {
    return window && !hidden && (whole_due || g.Generation() != shown_generation);
  }

  // Sleeps until the real moment t at the latest, or until a message comes:
  // sooner when a frame waits for its slot and t is well past it.
  void Sleep(const Graphics& g, Clock::time_point t) const {
    const Clock::time_point now = Clock::now();
    Clock::time_point until = t;
    if (FrameWaiting(g)) {
      const Clock::time_point slot = last_look + kFrameInterval;
      if (t - slot > kFrameLateness) until = std::min(until, slot);
    }
    DWORD ms = INFINITE;
    if (until != Clock::time_point::max()) {
      if (until <= now) return;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
      ms = static_cast<DWORD>(std::min<std::int64_t>(left, INFINITE - 1));
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }

  // Drawing takes time: the window shows the picture partway drawn while it
  // passes, slept off a frame's worth at a time.
  void Spend(std::int64_t microseconds) override {
    const Clock::time_point now = clock.Now();
    drawn_until = std::max(drawn_until, now) + std::chrono::microseconds(microseconds);
    if (!gfx) return;
    if (key_unanswered) MaybePresent(*gfx);
    if (drawn_until - now >= kFrameInterval) WaitUntil(*gfx, drawn_until);
  }

  // Waits until the game's clock reads t; while the window is minimised that
  // never comes.
  void WaitUntil(Graphics& g, Clock::time_point t) {
    for (;;) {
      Pump();
      MaybePresent(g);
      if (!clock.Stopped() && clock.Now() >= t) return;
      Sleep(g, clock.Stopped() ? Clock::time_point::max() : clock.RealAt(t));
    }
  }

  int OpenWindow(const Win32Options& options) {
    WNDCLASSEXW wc = Sized<WNDCLASSEXW>();
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Machine::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    if (!class_registered) {
      if (!RegisterClassExW(&wc)) {
        error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return kClassFailed;
      }
      class_registered = true;
    }

    // The largest whole factor that fits the desktop's free area, frame and
    // all.
    RECT work{0, 0, kScreenW, kScreenH};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
    const int frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
    const WindowSize size = ChooseWindowSize(options.scale, work.right - work.left - frame_w,
                                             work.bottom - work.top - frame_h, kMaxScale);
    min_w = std::min(kScreenW, size.w);
    min_h = std::min(kScreenH, size.h);
    const int outer_w = size.w + frame_w, outer_h = size.h + frame_h;
    const int x = static_cast<int>(work.left + std::max(0L, (work.right - work.left - outer_w) / 2));
    const int y = static_cast<int>(work.top + std::max(0L, (work.bottom - work.top - outer_h) / 2));
    window = CreateWindowExW(0, kClassName, L"Pipelink", kWindowedStyle, x, y, outer_w, outer_h, nullptr,
                             nullptr, instance, this);
    if (!window) {
      error = "cannot open a window (error " + std::to_string(GetLastError()) + ")";
      return kWindowFailed;
    }
    dc = GetDC(window);
    if (options.fullscreen) SetFullscreen(true);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetForegroundWindow(window);
    return kNoError;
  }
};

Win32Platform::Win32Platform(const Win32Options& options)
    : options_(options), m_(std::make_unique<Machine>()) {
  m_->gfx = &gfx_;
  if (!options.instant_drawing) gfx_.SetDrawingClock(m_.get());
  g_game_thread = GetCurrentThreadId();
  SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

Win32Platform::~Win32Platform() {
  gfx_.SetDrawingClock(nullptr);
  SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
  g_game_thread = 0;
  m_.reset();
}

int Win32Platform::InitGraph() {
  if (m_->window) return kNoError;
  gfx_.Reset();
  const int result = m_->OpenWindow(options_);
  if (result != kNoError) return result;
  m_->whole_due = true;
  if (!m_->hidden) m_->Present(gfx_);
  return kNoError;
}

std::string Win32Platform::GraphErrorMsg(int code) {
  if (code == kNoError) return "no error";
  if (!m_->error.empty()) return m_->error;
  return "graphics could not start";
}

void Win32Platform::CloseGraph() { m_->CloseWindow(); }

bool Win32Platform::KeyPressed() {
  gfx_.SettleDrawing();
  m_->Pump();
  return !m_->keys.Empty();
}

std::uint8_t Win32Platform::ReadKey() {
  gfx_.SettleDrawing();
  for (;;) {
    m_->Pump();
    if (!m_->keys.Empty()) return m_->PopKey();
    m_->MaybePresent(gfx_);
    m_->Sleep(gfx_, Clock::time_point::max());
  }
}

void Win32Platform::Delay(int ms) {
  gfx_.SettleDrawing();
  m_->drawn_until = {};
  m_->WaitUntil(gfx_, m_->schedule.BeginWait(m_->clock.Now(), ms));
}

TimeOfDay Win32Platform::GetTime() {
  gfx_.SettleDrawing();
  // The time of day stands still with the game's clock.
  const auto behind = std::chrono::duration_cast<std::chrono::system_clock::duration>(m_->clock.Behind());
  return LocalTimeOfDay(std::chrono::system_clock::now() - behind);
}

void Win32Platform::Sound(int) { gfx_.SettleDrawing(); }

void Win32Platform::NoSound() { gfx_.SettleDrawing(); }

std::uint64_t Win32Platform::RandomizeSeed() {
  if (options_.seeded) return SeedForRandomize(options_.seed, randomize_calls_++);
  const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const auto fine = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
  return SeedFromClocks(wall, fine);
}

void Win32Platform::ConsoleLine(std::string_view line) {
  if (!Valid(GetStdHandle(STD_OUTPUT_HANDLE))) {
    // Started from a folder or a shortcut: there is no console to read it.
    MessageBoxW(nullptr, Wide(line).c_str(), L"Pipelink", MB_OK | MB_ICONERROR);
    return;
  }
  std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
}

}  // namespace pipelink
