// The game's own animations, an idle level and the keys' response, timed on
// the real SDL machine with the real clock, in a window on DISPLAY. Run it
// under a virtual display of its own:
//
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/sdl_timing
//
// Each animation's real length is set against the sum of the waits it asked
// for and against the game's own time; the idle level's CPU comes from
// getrusage over 20 s, then with sound on and no tone, with the driver
// SDL_AUDIODRIVER names (dummy unless set) and with ALSA on a null device;
// the keys are typed through XTest at random moments and timed from their
// event to the first frame after the game read them, in that level and in
// one reached from the game's start with keys typed through the intro.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_platform.h"
#include "board/generator.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "flow/flow.h"
#include "game/game.h"
#include "game/palette.h"
#include "play/play_loop.h"
#include "screens/title.h"
#include "screens/transitions.h"
#include "x_client.h"

namespace pipelink {
namespace {

using Clock = std::chrono::steady_clock;
using x_client::DamageWatch;
using x_client::PrintDistribution;
using x_client::Typist;
using namespace std::chrono_literals;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Every key-down read by the game, timed from its event to the first frame
// after the read (a frame sent, or found to look as the window already
// shows it).
class KeyTimer : public MachineProbe {
 public:
  struct Timing {
    Clock::time_point event, shown;
    bool framed;  // a frame went out for it (not: the picture already looked so)
  };
  void Start() {
    on_ = true;
    queued_.clear();
    read_.clear();
    timings_.clear();
  }
  void KeyQueued(Clock::time_point event) override {
    if (on_) queued_.push_back(event);
  }
  void KeyRead() override {
    if (!on_ || queued_.empty()) return;
    read_.push_back(queued_.front());
    queued_.pop_front();
  }
  void KeysAnswered(Clock::time_point when) override {
    for (Clock::time_point e : read_) timings_.push_back({e, when, when == last_frame_});
    read_.clear();
  }
  void FrameShown(Clock::time_point when) override {
    ++frames_;
    last_frame_ = when;
  }
  long long Frames() const { return frames_.load(); }
  const std::vector<Timing>& Timings() const { return timings_; }

 private:
  bool on_ = false;
  std::deque<Clock::time_point> queued_;  // one per keystroke waiting
  std::vector<Clock::time_point> read_;   // read, not yet shown
  std::vector<Timing> timings_;
  std::atomic<long long> frames_{0};
  Clock::time_point last_frame_{};
};

// The SDL machine, adding up the waits the game asks for; a key put in here
// is read before any the keyboard has.
class CountingPlatform : public Platform {
 public:
  explicit CountingPlatform(SdlPlatform& sdl) : sdl_(sdl) {}
  Graphics& Gfx() override { return sdl_.Gfx(); }
  int InitGraph() override { return sdl_.InitGraph(); }
  std::string GraphErrorMsg(int code) override { return sdl_.GraphErrorMsg(code); }
  void CloseGraph() override { sdl_.CloseGraph(); }
  bool KeyPressed() override { return !injected_.empty() || sdl_.KeyPressed(); }
  std::uint8_t ReadKey() override {
    if (injected_.empty()) return sdl_.ReadKey();
    const std::uint8_t c = injected_.front();
    injected_.pop_front();
    return c;
  }
  void Delay(int ms) override {
    asked_ms_ += ms;
    // A mark asked for from another thread is taken here, on the game's, at
    // a pass run on time: of the passes a wake runs back to back, all but
    // the last run late.
    const Clock::time_point now = Clock::now();
    if (const int m = mark_asked_.load(); m != marks_taken_ && game_ && now - sdl_.PassTimeReal() < 2ms) {
      marks_[static_cast<std::size_t>(m) % marks_.size()] = {now, sdl_.PassTime(), game_->Clock.TimeLeft,
                                                             game_->CurrentBoard.TimeRate};
      marks_taken_ = m;
    }
    sdl_.Delay(ms);
  }
  void PictureStillFor(int ms) override { sdl_.PictureStillFor(ms); }
  TimeOfDay GetTime() override { return sdl_.GetTime(); }
  void Sound(int hz) override { sdl_.Sound(hz); }
  void NoSound() override { sdl_.NoSound(); }
  void SoundSwitched(bool on) override { sdl_.SoundSwitched(on); }
  std::uint64_t RandomizeSeed() override { return sdl_.RandomizeSeed(); }
  void ConsoleLine(std::string_view line) override { sdl_.ConsoleLine(line); }

  void Inject(Keystroke k) {
    injected_.push_back(k.first);
    if (k.extended) injected_.push_back(k.second);
  }
  long long AskedMs() const { return asked_ms_; }

  // The clock as the game's thread saw it at the first wait after a mark
  // was asked for: real time, the game's time, the time left.
  struct Mark {
    Clock::time_point real;
    MachineTime game;
    double time_left, time_rate;
  };
  void Watch(const Game& g) { game_ = &g; }
  void AskMark(int n) { mark_asked_ = n; }
  const Mark& MarkOf(int n) const { return marks_[static_cast<std::size_t>(n) % marks_.size()]; }

 private:
  SdlPlatform& sdl_;
  const Game* game_ = nullptr;
  std::atomic<int> mark_asked_{0};
  int marks_taken_ = 0;
  std::array<Mark, 4> marks_{};
  std::deque<std::uint8_t> injected_;
  long long asked_ms_ = 0;
};

// An animation's length: the waits it asked for, the real time from its
// start to its last step, and the game's own time; and how often the machine
// slept and showed a frame meanwhile.
struct Figure {
  std::string name;
  double nominal_ms, real_ms, game_ms;
  std::int64_t sleeps, frames;
};

template <typename F>
Figure Time(const std::string& name, SdlPlatform& sdl, CountingPlatform& sys, F run) {
  sdl.Delay(20);  // start on the schedule, not behind it
  const long long asked = sys.AskedMs();
  const auto start = Clock::now();
  const auto game_start = sdl.PassTime();
  const RealTimeMachine::Counts before = sdl.Tally();
  run();
  const double real = Ms(Clock::now() - start);
  return {name,
          static_cast<double>(sys.AskedMs() - asked),
          real,
          Ms(sdl.PassTime() - game_start),
          sdl.Tally().sleeps - before.sleeps,
          sdl.Tally().frames - before.frames};
}

// As the game starts a level, without the title and the notice.
void LevelScreen(Game& g) {
  g.Clock.TimeLeft = 100.0;
  g.Sound.SoundOn = false;
  ResetLayout(g);
  UsePlayViewport(g);
  SetLevelPalette(g);
  g.Gfx.SetBkColor(0);
  g.Gfx.ClearDevice();
  SetRedRamp(g);
  g.View.HighlightMovable = true;
  DrawPanel(g, PanelDraw::Whole);
}

// A level of the given size, found by trying seeds in turn.
void BoardOfSize(Game& g, int w, int h) {
  for (std::uint64_t seed = 1;; ++seed) {
    g.EffectsRandom.Seed(seed);
    GenerateBoard(g.EffectsRandom, g.CurrentBoard);
    if (g.CurrentBoard.Width == w && g.CurrentBoard.Height == h) return;
  }
}

// What a process's threads have done so far, from /proc: their context
// switches (a voluntary one is a wake-up from a sleep or a wait, an
// involuntary one a preemption) and their CPU time. skip leaves out threads
// (the timing program's own typist and damage watcher).
struct Load {
  long long voluntary = 0, involuntary = 0;
  double cpu_seconds = 0;
};
Load LoadOf(pid_t pid, const std::vector<pid_t>& skip = {}) {
  Load l;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string tid = task.path().filename().string();
    if (std::any_of(skip.begin(), skip.end(), [&](pid_t t) { return std::to_string(t) == tid; })) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) l.voluntary += std::stoll(line.substr(24));
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) l.involuntary += std::stoll(line.substr(27));
    }
    std::ifstream stat(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = close + 2; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += text[i];
      }
    }
    if (fields.size() > 12) l.cpu_seconds += (std::stod(fields[11]) + std::stod(fields[12])) / tick;
  }
  return l;
}

// Per second between two readings.
struct Rates {
  double wakeups, preemptions, cpu_percent;
};
Rates RatesOf(const Load& a, const Load& b, double seconds) {
  return {(b.voluntary - a.voluntary) / seconds, (b.involuntary - a.involuntary) / seconds,
          100 * (b.cpu_seconds - a.cpu_seconds) / seconds};
}

void PrintRates(const char* what, const Rates& r) {
  std::printf("  %-44s %6.1f wake-ups/s  %6.1f preemptions/s  %5.2f%% of one core\n", what, r.wakeups,
              r.preemptions, r.cpu_percent);
}

// A plain X client beside the game, idle in the same X server: the
// reference its figures are set against. 0 when there is none.
pid_t StartReference() {
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("xlogo", "xlogo", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid < 0 ? 0 : pid;
}

// SDL's ALSA driver on a null device, which takes samples as fast as they
// come (a headless box's, Wine's under test): an .asoundrc in a scratch HOME,
// read when the driver first opens a device. False when it cannot be set up.
bool UseAlsaNull() {
  char dir[] = "/tmp/sdl_timing_home.XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::ofstream(std::string(dir) + "/.asoundrc") << "pcm.!default { type null }\n";
  setenv("HOME", dir, 1);
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  return true;
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// The keys typed at sent, each timed to the first frame after the game read
// it: the game's reads from the first after sent's first key, in order.
void PrintKeys(const KeyTimer& timer, const std::vector<Clock::time_point>& sent, DamageWatch* damage) {
  const auto& all = timer.Timings();
  std::size_t first = 0;
  while (first < all.size() && !sent.empty() && all[first].event < sent.front() - 5ms) ++first;
  std::vector<double> from_event, from_sent, to_damage;
  const std::size_t n = std::min(all.size() - first, sent.size());
  for (std::size_t i = 0; i < n; ++i) {
    const KeyTimer::Timing& k = all[first + i];
    from_event.push_back(Ms(k.shown - k.event));
    from_sent.push_back(Ms(k.shown - sent[i]));
    // From outside: the key sent to the window's first damage after it, for
    // the keys whose answer changed the picture.
    if (!damage || !k.framed) continue;
    if (const auto d = damage->FirstAfter(sent[i])) to_damage.push_back(Ms(*d - sent[i]));
  }
  PrintDistribution("SDL key event -> frame shown", from_event);
  PrintDistribution("XTest key sent -> frame shown", from_sent);
  if (damage) PrintDistribution("XTest key sent -> X damage (outside)", to_damage);
}

int Run(bool instantDrawing) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "sdl_timing needs a display: xvfb-run -a -s \"-screen 0 1600x1200x24\" %s\n",
                 "build/sdl_timing");
    return 2;
  }
  XInitThreads();
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // an audio thread runs, as with a sound card
  const std::string audio = std::getenv("SDL_AUDIODRIVER");

  KeyTimer timer;
  SdlOptions options;
  options.instant_drawing = instantDrawing;
  SdlPlatform sdl(options, &timer);
  CountingPlatform sys(sdl);
  Game g(sys);
  sys.Watch(g);
  StartGraphics(g);
  LevelScreen(g);

  std::vector<Figure> figures;
  BoardOfSize(g, 20, 15);
  PaintBoard(g, g.CurrentBoard, Reveal::AtOnce, EndPipes::Drawn);
  figures.push_back(Time("DissolvePlayArea", sdl, sys, [&] { DissolvePlayArea(g); }));

  for (auto [w, h] : {std::pair{20, 15}, std::pair{6, 6}}) {
    LevelScreen(g);
    BoardOfSize(g, w, h);
    const int area = g.CurrentBoard.Area;
    char name[64];
    std::snprintf(name, sizeof name, "PaintBoard paced %dx%d (%d x %d ms)", w, h, area, Round(2444.0 / area));
    figures.push_back(
        Time(name, sdl, sys, [&] { PaintBoard(g, g.CurrentBoard, Reveal::Paced, EndPipes::Drawn); }));
  }

  g.Gfx.ClearDevice();
  SetRedRamp(g);
  sys.Inject(Keystroke::Plain(' '));  // waiting when the last loop starts: it ends at once
  figures.push_back(Time("RunTitle (last loop: one pass)", sdl, sys, [&] { RunTitle(g); }));
  while (sys.KeyPressed()) sys.ReadKey();

  LevelScreen(g);
  figures.push_back(Time("PlaySolvedAnimation", sdl, sys, [&] { PlaySolvedAnimation(g); }));

  std::printf("Animations (real clock, window %s):\n", std::getenv("DISPLAY"));
  std::printf("  %-40s %10s %10s %8s %10s %9s %8s %7s\n", "", "nominal ms", "real ms", "off", "game ms",
              "real-game", "sleeps", "frames");
  for (const Figure& f : figures)
    std::printf("  %-40s %10.0f %10.1f %+7.2f%% %10.1f %+8.2f%% %8lld %7lld\n", f.name.c_str(), f.nominal_ms,
                f.real_ms, 100.0 * (f.real_ms - f.nominal_ms) / f.nominal_ms, f.game_ms,
                100.0 * (f.real_ms - f.game_ms) / f.game_ms, static_cast<long long>(f.sleeps),
                static_cast<long long>(f.frames));

  // The title's last loop, as a player who waits at it sees it: the title
  // runs to it, then some seconds of it are measured, then a key ends it.
  constexpr auto kToLastLoop = 12s;
  constexpr auto kLastLoop = 5s;
  Rates title{};
  double title_fps = 0;
  {
    auto t = std::make_unique<Typist>();
    if (!t->Ok()) {
      std::fprintf(stderr, "cannot open the display for XTest\n");
      return 1;
    }
    g.Gfx.ClearDevice();
    SetRedRamp(g);
    std::thread watch([&] {
      const pid_t self = static_cast<pid_t>(gettid());
      t->PointAtTheMiddle();
      std::this_thread::sleep_for(kToLastLoop);
      const Load a = LoadOf(getpid(), {self});
      const long long frames = timer.Frames();
      const auto from = Clock::now();
      std::this_thread::sleep_for(kLastLoop);
      const Load b = LoadOf(getpid(), {self});
      const double seconds = Ms(Clock::now() - from) / 1000;
      title = RatesOf(a, b, seconds);
      title_fps = static_cast<double>(timer.Frames() - frames) / seconds;
      t->Tap(XK_space);
    });
    RunTitle(g);
    watch.join();
    while (sys.KeyPressed()) sys.ReadKey();
  }

  // An idle level, then keys at random moments; Esc ends it.
  LevelScreen(g);
  g.EffectsRandom.Seed(7);
  GenerateBoard(g.EffectsRandom, g.CurrentBoard);
  SetRedRamp(g);
  PaintBoard(g, g.CurrentBoard, Reveal::AtOnce, EndPipes::Drawn);
  DrawCursorLink(g, g.CurrentBoard, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);

  constexpr auto kIdle = 20s;
  constexpr auto kSoundOn = 20s;
  constexpr int kKeys = 400;
  struct SoundOn {
    const char* what;
    bool alsa_null;
    bool measured = false;
    Rates rates{};
  };
  std::array<SoundOn, 2> sound_on = {SoundOn{"sound on, no tone, the driver above", false},
                                     SoundOn{"sound on, no tone, an ALSA null device", true}};
  std::vector<Clock::time_point> sent;
  double idle_cpu = 0, idle_wall = 0;
  Rates idle{}, beside{};
  const pid_t reference = StartReference();
  DamageWatch damage;
  const bool watching = damage.Start("Pipelink");
  std::atomic<bool> typist_ok{true};
  std::thread typing([&] {
    Typist t;
    if (!t.Ok()) {
      typist_ok = false;
      return;
    }
    const pid_t self = static_cast<pid_t>(gettid());
    t.PointAtTheMiddle();
    std::this_thread::sleep_for(1s);  // the level's first passes drop keys
    const double cpu0 = CpuSeconds();
    const std::vector<pid_t> others = {self, damage.Thread()};
    const Load game0 = LoadOf(getpid(), others);
    const Load ref0 = reference ? LoadOf(reference) : Load{};
    const auto wall0 = Clock::now();
    sys.AskMark(1);
    std::this_thread::sleep_for(kIdle);
    sys.AskMark(2);
    idle_cpu = CpuSeconds() - cpu0;
    idle_wall = Ms(Clock::now() - wall0) / 1000;
    idle = RatesOf(game0, LoadOf(getpid(), others), idle_wall);
    if (reference) beside = RatesOf(ref0, LoadOf(reference), idle_wall);
    // Sound on (F8) and no tone, with each driver in turn: the second after
    // switching on is left out, while the device opened to be looked for
    // still rests.
    for (SoundOn& on : sound_on) {
      if (on.alsa_null && !UseAlsaNull()) continue;
      t.Tap(XK_F8);
      std::this_thread::sleep_for(2s);
      const Load a = LoadOf(getpid(), others);
      const auto from = Clock::now();
      std::this_thread::sleep_for(kSoundOn);
      on.rates = RatesOf(a, LoadOf(getpid(), others), Ms(Clock::now() - from) / 1000);
      on.measured = true;
      t.Tap(XK_F8);
      std::this_thread::sleep_for(500ms);
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> gap_ms(20, 90);
    const KeySym arrows[] = {XK_Left, XK_Right, XK_Up, XK_Down};
    for (int i = 0; i < kKeys; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(gap_ms(rng) * 1000 + rng() % 1000));
      sent.push_back(t.Tap(arrows[rng() % 4]));
    }
    std::this_thread::sleep_for(300ms);
    t.Tap(XK_Escape);
  });
  timer.Start();
  try {
    PlayLevel(g, g.CurrentBoard);
  } catch (const ProgramExit&) {
  }
  typing.join();
  if (!typist_ok) {
    std::fprintf(stderr, "cannot open the display for XTest\n");
    return 1;
  }

  std::printf("Idle level: %.2f s of CPU in %.1f s = %.2f%% of one core\n", idle_cpu, idle_wall,
              100 * idle_cpu / idle_wall);
  {
    const auto& a = sys.MarkOf(1);
    const auto& b = sys.MarkOf(2);
    const double real_s = Ms(b.real - a.real) / 1000, game_s = Ms(b.game - a.game) / 1000;
    const double ticks = (a.time_left - b.time_left) / a.time_rate;
    std::printf(
        "Idle level's clock: %.1f ticks/s of real time (%.1f of the game's), the game's time %.2f%% of "
        "real\n",
        ticks / real_s, ticks / game_s, 100 * game_s / real_s);
  }
  if (reference) {
    kill(reference, SIGTERM);
    waitpid(reference, nullptr, 0);
  }
  std::printf("Wake-ups and CPU from /proc (SDL_AUDIODRIVER=%s, sound off unless said):\n", audio.c_str());
  PrintRates("idle level, the game's threads", idle);
  if (reference) PrintRates("idle level, xlogo beside it", beside);
  char last_loop[64];
  std::snprintf(last_loop, sizeof last_loop, "title's last loop (%.1f frames/s)", title_fps);
  PrintRates(last_loop, title);
  for (const auto& on : sound_on)
    if (on.measured) PrintRates(on.what, on.rates);

  std::printf("Keys: %zu typed, %zu read by the game (Esc included)\n", sent.size(), timer.Timings().size());
  PrintKeys(timer, sent, watching ? &damage : nullptr);

  // The game from its start, keys typed as a player hurrying through the
  // intro types them: one ends the title's last loop at 19 s and the next
  // comes 0.3 s later, while the dissolve runs, and the letter drains it (it
  // reads every key waiting before it draws); a third ends the letter. The
  // level after it, left alone, then 200 arrow keys.
  {
    auto game = std::make_unique<Game>(sys);
    sys.Watch(*game);
    Rates level{};
    std::vector<Clock::time_point> arrows;
    std::thread player([&] {
      Typist t;
      if (!t.Ok()) return;
      const pid_t self = static_cast<pid_t>(gettid());
      const std::vector<pid_t> others = {self, damage.Thread()};
      const auto start = Clock::now();
      auto at = [&](Clock::duration d) { std::this_thread::sleep_until(start + d); };
      t.PointAtTheMiddle();
      at(19s);
      t.Tap(XK_space);
      at(19300ms);
      t.Tap(XK_space);
      at(27s);
      t.Tap(XK_space);
      at(37s);  // the level's reveal is over
      const Load a = LoadOf(getpid(), others);
      const auto from = Clock::now();
      at(47s);
      level = RatesOf(a, LoadOf(getpid(), others), Ms(Clock::now() - from) / 1000);
      std::mt19937 rng(4321);
      std::uniform_int_distribution<int> gap_ms(30, 90);
      const KeySym keys[] = {XK_Left, XK_Right, XK_Up, XK_Down};
      for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(gap_ms(rng) * 1000 + rng() % 1000));
        arrows.push_back(t.Tap(keys[rng() % 4]));
      }
      std::this_thread::sleep_for(300ms);
      t.Tap(XK_Escape);
      std::this_thread::sleep_for(3s);
      t.Tap(XK_space);  // the closing screen
    });
    timer.Start();
    try {
      RunGame(*game);
    } catch (const ProgramExit&) {
    }
    player.join();
    std::printf(
        "After a key typed while the letter's dissolve ran, drained by the letter, and one ending it:\n");
    PrintRates("the level left alone, the game's threads", level);
    PrintKeys(timer, arrows, watching ? &damage : nullptr);
  }
  return 0;
}

}  // namespace
}  // namespace pipelink

// --instant-drawing measures the machine without the drawing time model.
int main(int argc, char** argv) {
  const bool instant = argc > 1 && std::string(argv[1]) == "--instant-drawing";
  try {
    return pipelink::Run(instant);
  } catch (const pipelink::ProgramExit& e) {
    return e.code;
  }
}
