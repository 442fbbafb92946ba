// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/web_address.h"
#include "backends/web/web_day.h"
#include "backends/web/web_platform.h"
#include "backends/web/web_records.h"
#include "display/layout.h"
#include "display/panel.h"
#include "flow/flow.h"
#include "flow/recorded_game.h"
#include "game/game.h"
#include "platform/recording.h"
#include "screens/closing.h"
#include "screens/notice.h"

// clang-format off
// What the page shows its tests of the game: they wait on the phase, and
// look at the clock and the cursor, never on a fixed sleep.
// takesKeys: false while the game lets keys go by unread. playingBack: a
// recording's inputs, not the player's, reach the game. aimX and aimY: the
// cell a finger aims at (0 for none); aimAt: the screen pixel it aims at. board: where the cells are, in screen
// pixels: the first one's top left, their size, and the play viewport.
EM_JS(void, PagePublish, (const char* phase, int level, double time_left, double time_rate,
                         int cursor_x, int cursor_y, int sound_on, double waited_ms, int takes_keys,
                         int aim_x, int aim_y, int aim_px, int aim_py, const int* board, int playing_back), {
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
    playingBack: playing_back != 0,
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
// What the game starts from: 0 a new game, 1 a watch link, 2 a game left in
// the middle; the recording as link text ("#..."), its length in bytes and
// a copy into out, which holds size bytes.
EM_JS(int, PageStartKind, (), { return Module.page.startFrom().kind; });
EM_JS(int, PageStartLength, (), { return lengthBytesUTF8(Module.page.startFrom().text); });
EM_JS(void, PageStartCopy, (char* out, int size), { stringToUTF8(Module.page.startFrom().text, out, size); });
// The page reads the recording so far whenever it wants it; the game tells
// it when a level starts and when the game is over, to keep it.
EM_JS(void, PageRecorder, (), {
  Module.page.recorder(() => UTF8ToString(Module['_pipelink_recording']()));
});
EM_JS(void, PageKeep, (int over), { Module.page.keep(over != 0); });
// The game left in the middle cannot be picked up again: it is not kept.
EM_JS(void, PageLeftRefused, (), { Module.page.leftRefused(); });
// A watch link's playback: whether it checked out, and whether it has come
// to its end; and how fast the player wants it (1, 4, or 0 for at once).
EM_JS(void, PageWatch, (int verified, int done), { Module.page.watch(verified != 0, done != 0); });
EM_JS(double, PageWatchSpeed, (), { return Module.page.watchSpeed(); });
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
  bool playing_back = false;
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
                       v.Top + pipelink::BoardTop(g), g.View.CellSize, v.Left, v.Top, v.Right, v.Bottom},
                      sys.PlayingBack()};
  if (now == last) return;
  last = now;
  PagePublish(pipelink::PhaseName(now.phase), now.level, now.time_left, now.time_rate, now.cursor_x,
              now.cursor_y, now.sound_on ? 1 : 0, now.waited_ms, now.takes_keys ? 1 : 0, now.aim_x, now.aim_y,
              now.aim_at.x, now.aim_at.y, now.board.data(), now.playing_back ? 1 : 0);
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

pipelink::GameRecorder* recorder = nullptr;

// The page's memory is fixed, and a recording's inputs are held several times
// over while it is checked and played (some 250 bytes each): a link is held
// to what fits, some 30,000 inputs at the fewest bytes each, hours of play.
// Anything longer plays in the window or the tool, as a file.
constexpr int kPageLinkChars = 128 * 1024;

// What the game starts from, as the page gives it.
enum class From { New = 0, Link = 1, LeftGame = 2 };

}  // namespace

// The recording so far as a watch link's fragment, base64url; "" before the
// game begins. Good until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pipelink_recording() {
  static std::string payload;
  payload = recorder ? pipelink::Base64UrlEncode(recorder->Bytes()) : std::string();
  return payload.c_str();
}

// A watch link, or a game left in the middle, read and run again in virtual
// time to check that it ends where it says; false, with one line for the
// page, when it cannot be read or does not end there.
bool CheckedRecording(From from, pipelink::Recording& rec, std::string& line) {
  const int n = PageStartLength();
  std::string error;
  // The text is '#' and the recording.
  if (n - 1 > kPageLinkChars) {
    error = "it is longer than the page can play (" + std::to_string(n - 1) + " characters, at most " +
            std::to_string(kPageLinkChars) + ")";
  } else {
    std::string text(static_cast<std::size_t>(n), '\0');
    PageStartCopy(text.data(), n + 1);
    if (pipelink::ReadRecording(text, true, rec, error)) {
      error = pipelink::RecordingRun(rec).Run();
      if (error.empty()) return true;
      error = "it does not check out: " + error;
    }
  }
  line = (from == From::Link ? "This watch link cannot be played: "
                             : "The game left here cannot be picked up again: ") +
         error;
  return false;
}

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
    // A watch link plays its recording from the start, once it has checked
    // out; a game left in the middle runs its recording without waiting, to
    // where it was left. What does not check out is said, and a new game
    // plays instead.
    const auto from = static_cast<From>(PageStartKind());
    pipelink::Recording rec;
    std::string line;
    const bool replaying = from != From::New && CheckedRecording(from, rec, line);
    if (!line.empty()) PageNote(line.c_str());
    const bool watching = replaying && from == From::Link;
    if (from == From::Link) PageWatch(watching ? 1 : 0, 0);
    if (from == From::LeftGame && !replaying) PageLeftRefused();

    pipelink::MachineOptions mo = asked.options;
    pipelink::Intro intro = asked.IntroAsked();
    if (replaying) {
      mo = pipelink::PlaybackOptions(rec);
      rec.inputs = {};
      intro = rec.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown;
      // Either is played to where its recording ends, not only to its last
      // input: the clock there is part of what was recorded.
      mo.playback_until_wait = rec.end.wait;
      if (from == From::LeftGame) mo.playback_speed = 0;
    } else {
      if (asked.daily_date) pipelink::ShowDay(*asked.daily_date, asked.options.seed);
      // A game left to chance gets its seed here, so that it can be shared.
      if (!mo.seeded) {
        mo.seeded = true;
        mo.seed = static_cast<std::uint64_t>(PageRandomHalf()) << 32 | PageRandomHalf();
      }
    }
    // A day's game picked up again is still that day's; someone else's game
    // watched is not the player's record.
    const std::optional<pipelink::CivilDate> day =
        asked.daily_date && mo.seed == asked.options.seed ? asked.daily_date : std::nullopt;
    if (replaying && day) pipelink::ShowDay(*day, mo.seed);
    pipelink::ShowPageRecords(day);
    PageSeed(static_cast<unsigned>(mo.seed >> 32), static_cast<unsigned>(mo.seed));

    // Every game is recorded, a replayed one too: what is played on from it
    // goes on from its inputs.
    pipelink::Recording header;
    header.seed = mo.seed;
    header.skip_intro = intro == pipelink::Intro::Skipped;
    header.instant_drawing = mo.instant_drawing;
    pipelink::GameRecorder game_recorder(header);
    mo.log = &game_recorder;
    auto sys = std::make_unique<pipelink::WebPlatform>(mo);
    mo.playback = {};  // the machine has its own
    game_recorder.Attach(*sys);
    auto game = std::make_unique<pipelink::Game>(*sys);
    game_recorder.Watch(*game);
    recorder = &game_recorder;
    PageRecorder();

    Published last;
    pipelink::PublishedBoard last_board;
    int level_kept = -1;
    bool playing_back = watching;
    PublishWords();
    sys->OnSleep([&] {
      Publish(*game, *sys, last);
      pipelink::PublishBoard(*game, last_board);
      if (playing_back) {
        sys->SetPlaybackSpeed(PageWatchSpeed());
        if (sys->PlayingBack()) return;
        playing_back = false;
        PageWatch(1, 1);
      }
      // Kept as each level starts, once a playback has handed over.
      if (game->Flow.LevelsStarted != level_kept && game->Flow.LevelsStarted > 0 && !sys->PlayingBack()) {
        level_kept = game->Flow.LevelsStarted;
        PageKeep(0);
      }
    });
    try {
      pipelink::RunGame(*game, intro, [&] {
        if (!watching) pipelink::AddPageRecord(*game, started, day);
      });
      game_recorder.GameOver();
    } catch (const pipelink::ProgramExit& e) {
      code = e.code;
    } catch (const std::exception& e) {
      // Nothing on the page would tell the player otherwise.
      code = pipelink::kExitFailed;
      why = "Pipelink stopped: an internal error.";
      emscripten_log(EM_LOG_ERROR, "Pipelink stopped: %s", e.what());
    }
    Publish(*game, *sys, last);
    if (playing_back) PageWatch(1, 1);
    PageKeep(1);
    recorder = nullptr;
  }
  PageEnded(code, why);
  return code;
}
