// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "backends/web/web_address.h"
#include "backends/web/web_day.h"
#include "backends/web/web_platform.h"
#include "backends/web/web_records.h"
#include "display/layout.h"
#include "display/panel.h"
#include "flow/flow.h"
#include "game/game.h"
#include "screens/closing.h"
#include "screens/notice.h"

// clang-format off
// What the page shows its tests of the game: they wait on the phase, and
// look at the clock and the cursor, never on a fixed sleep.
// takesKeys: false while the game lets keys go by unread. aimX and aimY: the
// cell a finger aims at (0 for none); aimAt: the screen pixel it aims at. board: where the cells are, in screen
// pixels: the first one's top left, their size, and the play viewport.
EM_JS(void, PagePublish, (const char* phase, int level, double time_left, double time_rate,
                         int cursor_x, int cursor_y, int sound_on, double waited_ms, int takes_keys,
                         int aim_x, int aim_y, int aim_px, int aim_py, const int* board), {
  Module.page.status({
    phase: UTF8ToString(phase),
    level: level,
    timeLeft: time_left,
    timeRate: time_rate,
    cursorX: cursor_x,
    cursorY: cursor_y,
    soundOn: sound_on != 0,
    waitedMs: waited_ms,
    takesKeys: takes_keys != 0,
    aimX: aim_x,
    aimY: aim_y,
    aimAt: aim_px < 0 ? null : [aim_px, aim_py],
    board: { width: HEAP32[board >> 2], height: HEAP32[(board >> 2) + 1], left: HEAP32[(board >> 2) + 2],
             top: HEAP32[(board >> 2) + 3], cell: HEAP32[(board >> 2) + 4],
             view: [HEAP32[(board >> 2) + 5], HEAP32[(board >> 2) + 6], HEAP32[(board >> 2) + 7],
                    HEAP32[(board >> 2) + 8]] },
  });
});
// The screen's words for a page that shows them as text beside the picture:
// lines joined by new lines; the legend as key, tab, name, a line each.
EM_JS(void, PageWords, (const char* letter, const char* closing, const char* legend), {
  Module.page.words(UTF8ToString(letter).split('\n'), UTF8ToString(closing).split('\n'),
                    UTF8ToString(legend).split('\n').map((l) => l.split('\t')));
});
EM_JS(void, PageEnded, (int code, const char* why), { Module.page.ended(code, UTF8ToString(why)); });
// The address's search part, "?seed=5" or "": its length in UTF-8 bytes, and
// a copy into out, which holds size bytes.
EM_JS(int, PageAddressLength, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, PageAddressCopy, (char* out, int size), { stringToUTF8(location.search, out, size); });
EM_JS(void, PageNote, (const char* text), { Module.page.note(UTF8ToString(text)); });
// The game's seed, for the Share control's race link, in two halves: the
// page carries no number formatting of its own.
EM_JS(void, PageSeed, (unsigned high, unsigned low), {
  Module.page.seed((BigInt(high >>> 0) * BigInt(4294967296) + BigInt(low >>> 0)).toString());
});
// Half of a seed for a game left to chance, from the browser's own source.
EM_JS(unsigned, PageRandomHalf, (), { return crypto.getRandomValues(new Uint32Array(1))[0]; });
// clang-format on

namespace {

struct Published {
  pipelink::Phase phase = pipelink::Phase::Ended;
  int level = -1;
  double time_left = -1, time_rate = -1;
  int cursor_x = -1, cursor_y = -1;
  bool sound_on = false;
  double waited_ms = 0;
  bool takes_keys = true;
  int aim_x = 0, aim_y = 0;
  pipelink::ScreenPixel aim_at{-1, -1};
  std::array<int, 9> board{};
  bool operator==(const Published&) const = default;
};

void Publish(const pipelink::Game& g, pipelink::WebPlatform& sys, Published& last) {
  const pipelink::Rect v = pipelink::PlayViewport(g);
  // Only play has pieces to aim at.
  const pipelink::ScreenPixel aim_at = g.Flow.InPlay
                                           ? sys.PointerAim().value_or(pipelink::ScreenPixel{-1, -1})
                                           : pipelink::ScreenPixel{-1, -1};
  const Published now{g.Flow.CurrentPhase,
                      g.Flow.LevelsStarted,
                      g.Clock.TimeLeft,
                      g.CurrentBoard.TimeRate,
                      g.Cursor.CursorX,
                      g.Cursor.CursorY,
                      g.Sound.SoundOn,
                      sys.WaitedMs(),
                      g.Flow.CurrentPhase != pipelink::Phase::Level || g.Flow.InPlay,
                      g.Aim.X,
                      g.Aim.Y,
                      aim_at,
                      {g.CurrentBoard.Width, g.CurrentBoard.Height, v.Left + pipelink::BoardLeft(g),
                       v.Top + pipelink::BoardTop(g), g.View.CellSize, v.Left, v.Top, v.Right, v.Bottom}};
  if (now == last) return;
  last = now;
  PagePublish(pipelink::PhaseName(now.phase), now.level, now.time_left, now.time_rate, now.cursor_x,
              now.cursor_y, now.sound_on ? 1 : 0, now.waited_ms, now.takes_keys ? 1 : 0, now.aim_x, now.aim_y,
              now.aim_at.x, now.aim_at.y, now.board.data());
}

// The letter, the closing screen and the legend, from the game's own texts.
void PublishWords() {
  std::string letter, closing, legend;
  for (const pipelink::NoticeLine& l : pipelink::NoticeLines()) letter.append(l.Text).append("\n");
  for (const pipelink::ClosingText& l : pipelink::ClosingTexts()) closing.append(l.Text).append("\n");
  for (const pipelink::LegendEntry& e : pipelink::KeyLegendEntries())
    legend.append(e.Key).append("\t").append(e.Name).append("\n");
  for (std::string* s : {&letter, &closing, &legend})
    if (!s->empty()) s->pop_back();
  PageWords(letter.c_str(), closing.c_str(), legend.c_str());
}

}  // namespace

// ?seed=N plays the boards of that seed, as --seed N does in the window, and
// ?daily those of a day, as --daily does;
// ?instant-drawing draws every picture at once; ?skip-intro goes straight to
// the first level, as --skip-intro does. What the page does not take is said
// on the page, in one line at the foot of the picture.
pipelink::CommandLine PageCommandLine() {
  const int n = PageAddressLength();
  std::string query(static_cast<std::size_t>(n), '\0');
  PageAddressCopy(query.data(), n + 1);
  const pipelink::AddressReading r =
      pipelink::ReadAddress(query, pipelink::TodayOfBoards(pipelink::WallClock()));
  if (!r.notes.empty()) PageNote(pipelink::NotesLine(r.notes).c_str());
  return r.asked;
}

int main() {
  int code = 0;
  const char* why = "";
  {
    const pipelink::LocalStamp started = pipelink::LocalStampAt(pipelink::WallClock());
    // The address asks for no help, version or records, and says what it
    // cannot take under the picture: there is only the game to play, on the
    // machine made from what it asked.
    pipelink::CommandLine asked = PageCommandLine();
    if (asked.daily_date) pipelink::ShowDay(*asked.daily_date, asked.options.seed);
    pipelink::ShowPageRecords(asked.daily_date);
    // A game left to chance gets its seed here, so that it can be shared.
    if (!asked.options.seeded) {
      asked.options.seeded = true;
      asked.options.seed = static_cast<std::uint64_t>(PageRandomHalf()) << 32 | PageRandomHalf();
    }
    PageSeed(static_cast<unsigned>(asked.options.seed >> 32), static_cast<unsigned>(asked.options.seed));
    auto sys = std::make_unique<pipelink::WebPlatform>(asked.options);
    auto game = std::make_unique<pipelink::Game>(*sys);
    Published last;
    pipelink::PublishedBoard last_board;
    PublishWords();
    sys->OnSleep([&] {
      Publish(*game, *sys, last);
      pipelink::PublishBoard(*game, last_board);
    });
    try {
      pipelink::RunGame(*game, asked.IntroAsked(),
                        [&] { pipelink::AddPageRecord(*game, started, asked.daily_date); });
    } catch (const pipelink::ProgramExit& e) {
      code = e.code;
    } catch (const std::exception& e) {
      // Nothing on the page would tell the player otherwise.
      code = pipelink::kExitFailed;
      why = "Pipelink stopped: an internal error.";
      emscripten_log(EM_LOG_ERROR, "Pipelink stopped: %s", e.what());
    }
    Publish(*game, *sys, last);
  }
  PageEnded(code, why);
  return code;
}
