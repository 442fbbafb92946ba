// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>

#include <exception>
#include <memory>

#include "flow/flow.h"
#include "game/game.h"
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

int main() {
  int code = 0;
  const char* why = "";
  {
    auto sys = std::make_unique<pipelink::WebPlatform>();
    auto game = std::make_unique<pipelink::Game>(*sys);
    Published last;
    sys->OnWait([&] { Publish(*game, *sys, last); });
    try {
      pipelink::RunGame(*game);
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
