/*
 * Passes the clock, the day and the current board between the game and the page's JavaScript.
 * PublishBoard compares the board with the caller's PublishedBoard record, so the caller must keep
 * that record from call to call for repeats to be held back.
 */
#include "backends/web/web_day.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "flow/daily.h"

// clang-format off
EM_JS(void, PageDay, (const char* title, const char* seed), { Module.page.day(UTF8ToString(title), UTF8ToString(seed)); });
// The board as a level begins: its kinds column by column.
EM_JS(void, PageBoard, (int level, int width, int height, int transposed, const char* kinds), {
  Module.page.board({ level: level, width: width, height: height, transposed: transposed != 0,
                      kinds: UTF8ToString(kinds) });
});
// clang-format on

namespace pipelink {

std::chrono::system_clock::time_point WallClock() {
  return std::chrono::system_clock::time_point(
      std::chrono::milliseconds(static_cast<long long>(emscripten_date_now())));
}

std::optional<CivilDate> TodayOfBoards(std::chrono::system_clock::time_point now) {
  std::string fault;
  // The text in fault is dropped; callers learn only that there is no date.
  return TodayOfBoards(now, fault);
}

void ShowDay(CivilDate day, std::uint64_t seed) {
  // The seed goes as text because a JavaScript number is exact only up to 2^53.
  PageDay(DayTitle(day).c_str(), std::to_string(seed).c_str());
}

void PublishBoard(const Game& g, PublishedBoard& last) {
  const Board& b = g.CurrentBoard;
  if (g.Flow.CurrentPhase != Phase::Level || b.Width <= 0) return;
  const PublishedBoard now{g.Flow.LevelsStarted, b.Width, b.Height, b.EntryX, b.EntryY, b.ExitX, b.ExitY};
  if (now == last) return;
  last = now;
  // A digit a cell, a ';' after each column: at most 36 by 36 cells.
  char kinds[36 * 37 + 1];
  int n = 0;
  // The loops take in index 0 and one past each size: a 10 by 7 board gives 12 columns of 9
  // digits.
  for (int x = 0; x <= b.Width + 1 && x < 36; ++x) {
    for (int y = 0; y <= b.Height + 1 && y < 36; ++y)
      kinds[n++] = static_cast<char>('0' + static_cast<int>(b.At(x, y).Kind));
    kinds[n++] = ';';
  }
  kinds[n] = '\0';
  PageBoard(now.level, b.Width, b.Height, b.Transposed ? 1 : 0, kinds);
}

}  // namespace pipelink
