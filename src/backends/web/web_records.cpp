#include "backends/web/web_records.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/web/web_day.h"

// clang-format off
// The records' text in the page's storage ("" for none), in memory of the
// program's that it frees.
EM_JS(char*, PageRecordsRead, (), {
  const text = Module.page.records.read();
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// 0 when the storage would not take it (the page says why).
EM_JS(int, PageRecordsWrite, (const char* text), { return Module.page.records.write(UTF8ToString(text)) ? 1 : 0; });
// 0 when the text that does not read could not be set aside: nothing may be
// written over it then.
EM_JS(int, PageRecordsSetAside, (), { return Module.page.records.setAside() ? 1 : 0; });
// The panel's lines, the day's result ("" for none) and whether it is this
// page's own game (whose watch link may follow it), and the day (yyyymmdd, 0
// for none) to hand back with an import.
EM_JS(void, PageRecordsShow, (const char* lines, const char* result, int own, int day), {
  Module.page.records.show(UTF8ToString(lines), UTF8ToString(result), own != 0, day, _pipelink_records_import);
});
// The text of the code the player gave to import, like PageRecordsRead's.
EM_JS(char*, PageRecordsImportText, (), {
  const text = Module.page.records.importing;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// games: how many the code held, -1 when it held no whole records, -2 when
// the storage would not take them; added: how many were not kept here yet.
EM_JS(void, PageRecordsImported, (int games, int added), { Module.page.records.imported(games, added); });
// clang-format on

namespace pipelink {

namespace {

std::string Taken(char* text) {
  std::string s(text);
  std::free(text);
  return s;
}

// nullopt when the text kept does not read and could not be set aside.
std::optional<std::vector<GameRecord>> ReadRecords() {
  const std::string kept = Taken(PageRecordsRead());
  if (kept.empty()) return std::vector<GameRecord>{};
  if (std::optional<std::vector<GameRecord>> records = ParseRecords(kept)) return records;
  if (PageRecordsSetAside() == 0) return std::nullopt;
  return std::vector<GameRecord>{};
}

int DayNumber(std::optional<CivilDate> day) {
  return day ? day->year * 10000 + day->month * 100 + day->day : 0;
}

// own, when given, is the game this page just ended, which the panel tells
// first and whose result it offers when it is a day's game; else the last
// game of day's boards (today's when none) kept.
void ShowRecordsInPanel(const std::vector<GameRecord>& records, std::optional<CivilDate> day,
                        const GameRecord* own) {
  const CivilDate today = LocalStampAt(WallClock()).date;
  const RecordsSummary summary = Summarize(records, today);
  std::string lines;
  for (const std::string& line : own ? PanelLines(*own, summary) : SummaryLines(summary)) {
    lines += line;
    lines += '\n';
  }
  const CivilDate of = day.value_or(today);
  const GameRecord* shown = own && own->day ? own : nullptr;
  for (auto r = records.rbegin(); !shown && r != records.rend(); ++r)
    if (r->day == of) shown = &*r;
  PageRecordsShow(lines.c_str(), shown ? ResultLine(*shown).c_str() : "", own && shown == own ? 1 : 0,
                  DayNumber(day));
}

}  // namespace

void ShowPageRecords(std::optional<CivilDate> day) {
  ShowRecordsInPanel(ReadRecords().value_or(std::vector<GameRecord>{}), day, nullptr);
}

void AddPageRecord(const Game& g, const LocalStamp& started, std::optional<CivilDate> day) {
  std::optional<std::vector<GameRecord>> kept = ReadRecords();
  std::vector<GameRecord> records = kept.value_or(std::vector<GameRecord>{});
  records.push_back(RecordOfGame(g, started, day));
  // Shown either way: the player sees the game counted, kept or not.
  if (kept) PageRecordsWrite(RecordsText(records).c_str());
  ShowRecordsInPanel(records, day, &records.back());
}

}  // namespace pipelink

extern "C" EMSCRIPTEN_KEEPALIVE void pipelink_records_import(int day) {
  using namespace pipelink;
  const std::optional<std::vector<GameRecord>> more = ParseRecords(Taken(PageRecordsImportText()));
  if (!more) {
    PageRecordsImported(-1, 0);
    return;
  }
  std::optional<std::vector<GameRecord>> before = ReadRecords();
  if (!before) {
    PageRecordsImported(-2, 0);
    return;
  }
  const std::size_t had = before->size();
  const std::vector<GameRecord> kept = MergeRecords(std::move(*before), *more);
  if (PageRecordsWrite(RecordsText(kept).c_str()) == 0) {
    PageRecordsImported(-2, 0);
    return;
  }
  PageRecordsImported(static_cast<int>(more->size()), static_cast<int>(kept.size() - had));
  std::optional<CivilDate> shown_day;
  if (day > 0) shown_day = CivilDate{day / 10000, day / 100 % 100, day % 100};
  ShowRecordsInPanel(kept, shown_day, nullptr);
}
