// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/web_address.h"
#include "backends/web/web_platform.h"
#include "flow/daily.h"
#include "flow/flow.h"
#include "flow/records.h"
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
// A day's game: the day and its seed, outside the picture.
EM_JS(void, PageDay, (const char* title, const char* seed), { Module.page.day(UTF8ToString(title), UTF8ToString(seed)); });
// The board as a level begins, for the tests: its kinds column by column.
EM_JS(void, PageBoard, (int level, int width, int height, int transposed, const char* kinds), {
  Module.page.board({ level: level, width: width, height: height, transposed: transposed != 0,
                      kinds: UTF8ToString(kinds) });
});
// The records the page keeps in its local storage, as their text.
EM_JS(char*, PageRecordsRead, (), {
  const text = Module.page.records.read();
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, PageRecordsWrite, (const char* text), { Module.page.records.write(UTF8ToString(text)); });
EM_JS(void, PageRecordsSetAside, (), { Module.page.records.setAside(); });
// The Records panel: its lines, and a day's result to post ("" for none).
EM_JS(void, PageRecordsShow, (const char* lines, const char* result), {
  Module.page.records.show(UTF8ToString(lines), UTF8ToString(result));
});
// clang-format on

namespace {

// The wall clock as the browser reads it: std::chrono's would bring the C
// library's printf along (for an error it never reports), a tenth of the page.
std::chrono::system_clock::time_point WallClock() {
  return std::chrono::system_clock::time_point(
      std::chrono::milliseconds(static_cast<long long>(emscripten_date_now())));
}

struct Published {
  pipelink::Phase phase = pipelink::Phase::Ended;
  int level = -1;
  double time_left = -1, time_rate = -1;
  int cursor_x = -1, cursor_y = -1;
  bool sound_on = false;
  double waited_ms = 0;
  bool operator==(const Published&) const = default;
};

// The board once generated: when the level or the board's shape and ends
// change in a level.
struct PublishedBoard {
  int level = -1, width = -1, height = -1, entry_x = -1, entry_y = -1, exit_x = -1, exit_y = -1;
  bool operator==(const PublishedBoard&) const = default;
};

void PublishBoard(const pipelink::Game& g, PublishedBoard& last) {
  const pipelink::Board& b = g.CurrentBoard;
  if (g.Flow.CurrentPhase != pipelink::Phase::Level || b.Width <= 0) return;
  const PublishedBoard now{g.Flow.LevelsStarted, b.Width, b.Height, b.EntryX, b.EntryY, b.ExitX, b.ExitY};
  if (now == last) return;
  last = now;
  std::string kinds;
  for (int x = 0; x <= b.Width + 1; ++x) {
    for (int y = 0; y <= b.Height + 1; ++y) kinds += std::to_string(static_cast<int>(b.At(x, y).Kind)) + ",";
    kinds.back() = ';';
  }
  PageBoard(now.level, b.Width, b.Height, b.Transposed ? 1 : 0, kinds.c_str());
}

// The records in the page's storage; a text that does not read is set aside
// under a name of its own, said in a note, and new records begin.
std::vector<pipelink::GameRecord> ReadRecords() {
  char* text = PageRecordsRead();
  const std::string kept(text);
  std::free(text);
  if (kept.empty()) return {};
  if (auto records = pipelink::ParseRecords(kept)) return std::move(*records);
  PageRecordsSetAside();
  return {};
}

void ShowRecords(const std::vector<pipelink::GameRecord>& records, pipelink::CivilDate today) {
  std::string lines;
  for (const std::string& line : pipelink::SummaryLines(pipelink::Summarize(records, today)))
    lines += line + "\n";
  std::string result;
  for (auto r = records.rbegin(); r != records.rend(); ++r)
    if (r->day) {
      result = pipelink::ResultLine(*r);
      break;
    }
  PageRecordsShow(lines.c_str(), result.c_str());
}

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
    const pipelink::LocalStamp started = pipelink::LocalStampAt(WallClock());
    std::string fault;
    const std::optional<pipelink::CivilDate> today = pipelink::TodayOfBoards(WallClock(), fault);
    const pipelink::AddressReading address = ReadPageAddress(today);
    if (address.day)
      PageDay(pipelink::DayTitle(*address.day).c_str(), std::to_string(address.options.seed).c_str());
    ShowRecords(ReadRecords(), started.date);
    auto sys = std::make_unique<pipelink::WebPlatform>(address.options);
    auto game = std::make_unique<pipelink::Game>(*sys);
    Published last;
    PublishedBoard last_board;
    sys->OnSleep([&] {
      Publish(*game, *sys, last);
      PublishBoard(*game, last_board);
    });
    // Another tab may have ended a game meanwhile: read again, then add.
    auto keep = [&] {
      if (game->Flow.LevelsStarted == 0) return;
      std::vector<pipelink::GameRecord> records = ReadRecords();
      records.push_back(pipelink::RecordOfGame(*game, started, address.day));
      PageRecordsWrite(pipelink::RecordsText(records).c_str());
      ShowRecords(records, pipelink::LocalStampAt(WallClock()).date);
    };
    try {
      pipelink::RunGame(*game, address.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown, keep);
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
