// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/numeric.h"
#include "platform/web/web_platform.h"

// clang-format off
// What the page shows its tests of the game: they wait on the phase, and
// look at the clock and the cursor, never on a fixed sleep.
EM_JS(void, PagePublish, (const char* phase, int level, double time_left, double time_rate,
                         int cursor_x, int cursor_y, int sound_on, double waited_ms), {
  Module.page.status({
    phase: UTF8ToString(phase),
    level: level,
    timeLeft: time_left,
    timeRate: time_rate,
    cursorX: cursor_x,
    cursorY: cursor_y,
    soundOn: sound_on != 0,
    waitedMs: waited_ms,
  });
});
EM_JS(void, PageEnded, (int code, const char* why), { Module.page.ended(code, UTF8ToString(why)); });
// A parameter of the page's address into out; its length, or -1 when absent.
EM_JS(int, PageParameter, (const char* name, char* out, int size), {
  const v = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (v === null) return -1;
  stringToUTF8(v, out, size);
  return lengthBytesUTF8(v);
});
// clang-format on

namespace {

struct Published {
  pipelink::Phase phase = pipelink::Phase::Ended;
  int level = -1;
  double time_left = -1, time_rate = -1;
  int cursor_x = -1, cursor_y = -1;
  bool sound_on = false;
  double waited_ms = 0;
  bool operator==(const Published&) const = default;
};

void Publish(const pipelink::Game& g, const pipelink::WebPlatform& sys, Published& last) {
  const Published now{g.Flow.CurrentPhase, g.Flow.LevelsStarted, g.Clock.TimeLeft, g.CurrentBoard.TimeRate,
                      g.Cursor.CursorX,    g.Cursor.CursorY,     g.Sound.SoundOn,  sys.WaitedMs()};
  if (now == last) return;
  last = now;
  PagePublish(pipelink::PhaseName(now.phase), now.level, now.time_left, now.time_rate, now.cursor_x,
              now.cursor_y, now.sound_on ? 1 : 0, now.waited_ms);
}

}  // namespace

// ?seed=N plays the boards of that seed, as --seed N does in the window;
// ?instant-drawing draws every picture at once.
pipelink::WebOptions OptionsFromAddress() {
  pipelink::WebOptions o;
  char text[32] = {};
  const int n = PageParameter("seed", text, sizeof text);
  if (n > 0 && n < static_cast<int>(sizeof text)) {
    o.seeded = pipelink::ParseWhole(std::string_view(text, static_cast<std::size_t>(n)), o.seed);
    if (!o.seeded)
      emscripten_log(EM_LOG_WARN, "Pipelink: ?seed=%s is not a whole number; the clock seeds it", text);
  }
  o.instant_drawing = PageParameter("instant-drawing", text, sizeof text) >= 0;
  return o;
}

// ?skip-intro goes straight to the first level, as --skip-intro does.
pipelink::Intro IntroFromAddress() {
  char text[2] = {};
  return PageParameter("skip-intro", text, sizeof text) >= 0 ? pipelink::Intro::Skipped
                                                             : pipelink::Intro::Shown;
}

int main() {
  int code = 0;
  const char* why = "";
  {
    auto sys = std::make_unique<pipelink::WebPlatform>(OptionsFromAddress());
    auto game = std::make_unique<pipelink::Game>(*sys);
    Published last;
    sys->OnWait([&] { Publish(*game, *sys, last); });
    try {
      pipelink::RunGame(*game, IntroFromAddress());
    } catch (const pipelink::ProgramExit& e) {
      code = e.code;
    } catch (const std::exception& e) {
      // Nothing on the page would tell the player otherwise.
      code = 1;
      why = "Pipelink stopped: an internal error.";
      emscripten_log(EM_LOG_ERROR, "Pipelink stopped: %s", e.what());
    }
    Publish(*game, *sys, last);
  }
  PageEnded(code, why);
  return code;
}
