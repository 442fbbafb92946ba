// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "backends/web/web_address.h"
#include "backends/web/web_day.h"
#include "backends/web/web_platform.h"
#include "flow/flow.h"
#include "game/game.h"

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
// The address's search part, "?seed=5" or "": its length in UTF-8 bytes, and
// a copy into out, which holds size bytes.
EM_JS(int, PageAddressLength, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, PageAddressCopy, (char* out, int size), { stringToUTF8(location.search, out, size); });
EM_JS(void, PageNote, (const char* text), { Module.page.note(UTF8ToString(text)); });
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
// ?instant-drawing draws every picture at once; ?skip-intro goes straight to
// the first level, as --skip-intro does. What the page does not take is said
// on the page, in one line at the foot of the picture.
pipelink::AddressReading ReadPageAddress(std::optional<pipelink::CivilDate> today) {
  const int n = PageAddressLength();
  std::string query(static_cast<std::size_t>(n), '\0');
  PageAddressCopy(query.data(), n + 1);
  pipelink::AddressReading r = pipelink::ReadAddress(query, today);
  if (!r.notes.empty()) PageNote(pipelink::NotesLine(r.notes).c_str());
  return r;
}

int main() {
  int code = 0;
  const char* why = "";
  {
    const pipelink::AddressReading address = ReadPageAddress(pipelink::TodayOfBoards(pipelink::WallClock()));
    if (address.day) pipelink::ShowDay(*address.day, address.options.seed);
    auto sys = std::make_unique<pipelink::WebPlatform>(address.options);
    auto game = std::make_unique<pipelink::Game>(*sys);
    Published last;
    pipelink::PublishedBoard last_board;
    sys->OnSleep([&] {
      Publish(*game, *sys, last);
      pipelink::PublishBoard(*game, last_board);
    });
    try {
      pipelink::RunGame(*game, address.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown);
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
