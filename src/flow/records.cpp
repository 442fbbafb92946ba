/*
 * Turns finished games into records, writes and reads them as text, and works out the bests and
 * streaks shown to the player. RecordOfGame takes a record from the game's tally; RecordsText and
 * ParseRecords are each other's inverse and must change together, along with the small helpers for
 * letters and hundredths. MergeRecords joins two lists without doubling a game. Summarize reduces
 * a list to a RecordsSummary, which SummaryLines puts into words for both PanelLines and
 * RecordsReport. Nothing here touches a file or the clock: the text and today's date are passed
 * in.
 */
#include "flow/records.h"

#include <algorithm>

#include "flow/daily.h"
#include "platform/numeric.h"

namespace pipelink {

namespace {

// ParseRecords wants exactly this first line, so changing it makes files written before
// unreadable.
constexpr std::string_view kHeader = "pipelink records 1";

// The letters must match those ParseGameLine accepts. The return after the switch serves values
// outside the enumeration; with no default case, a compiler can warn about an end that was
// forgotten.
char EndLetter(LevelEnd e) {
  switch (e) {
    case LevelEnd::Solved:
      return 'S';
    case LevelEnd::GivenUp:
      return 'G';
    case LevelEnd::Lost:
      return 'L';
    case LevelEnd::Quit:
      return 'Q';
  }
  return 'G';
}

// Hundredths, written without the C library's float formatting, which the
// page would carry only for this.
int Hundredths(double v) { return Round(v * 100.0); }

// 7.05 is 705 hundredths: "7", then ".0" because 5 is below 10, then "5". 12.5 gives "12.50". v
// must not be negative, since the remainder would bring its own minus sign.
std::string Fixed2(double v) {
  const int h = Hundredths(v);
  const int rest = h % 100;
  return std::to_string(h / 100) + (rest < 10 ? ".0" : ".") + std::to_string(rest);
}

// The words are views into line and live no longer than its text. Two blanks in a row make an
// empty word, which shifts the places ParseGameLine counts on, so such a line is refused; a single
// blank at the end adds no word.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return words;
}

// A time left as the records write it: digits, a point, two digits, 0 to 100.
bool ParseTimeLeft(std::string_view s, double& v) {
  const std::size_t dot = s.find('.');
  int whole = 0, hundredths = 0;
  // Exactly two digits must follow the point: "87.50" has 5 characters and its point at 2, and 5 -
  // 2 is 3. Something must stand before the point too, so ".50" is refused.
  if (dot == std::string_view::npos || dot == 0 || s.size() - dot != 3) return false;
  // Only digits and points pass, which keeps signs and blanks away from ParseWhole.
  for (const char c : s)
    if (c != '.' && (c < '0' || c > '9')) return false;
  if (!ParseWhole(s.substr(0, dot), whole) || !ParseWhole(s.substr(dot + 1), hundredths)) return false;
  v = whole + hundredths / 100.0;
  // v is written even when the answer is false, so a caller must drop it then, as ParseGameLine
  // does with the whole line.
  return v <= kFullTimeLeft;
}

bool ParseCount(std::string_view s, int& v) {
  // Nine digits are at most 999999999, which fits a 32-bit int, so the number cannot overflow.
  if (s.empty() || s.size() > 9) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return ParseWhole(s, v);
}

std::optional<GameRecord> ParseGameLine(std::string_view line) {
  // The names stand at even places and their values at odd ones, as in "game STAMP day - seed 42
  // reached 3 hints 1 levels S87.50 L". A game in which no level ended has exactly 11 words.
  const std::vector<std::string_view> w = Words(line);
  // game STAMP day DAY|- seed N reached N hints N levels [END]...
  if (w.size() < 11 || w[0] != "game" || w[2] != "day" || w[4] != "seed" || w[6] != "reached" ||
      w[8] != "hints" || w[10] != "levels")
    return std::nullopt;
  GameRecord r;
  const std::optional<LocalStamp> stamp = ParseIsoStamp(w[1]);
  if (!stamp) return std::nullopt;
  r.started = *stamp;
  // A dash leaves day unset. Anything else must be a date DayOfBoards accepts, or the line is
  // refused.
  if (w[3] != "-") {
    r.day = DayOfBoards(w[3]);
    if (!r.day) return std::nullopt;
  }
  // The first character is checked here because the seed does not go through ParseCount, whose
  // nine digits would be too few for it.
  if (w[5].empty() || w[5][0] < '0' || w[5][0] > '9' || !ParseWhole(w[5], r.seed)) return std::nullopt;
  if (!ParseCount(w[7], r.levels_reached) || !ParseCount(w[9], r.hints)) return std::nullopt;
  for (std::size_t i = 11; i < w.size(); ++i) {
    const std::string_view t = w[i];
    LevelResult l;
    // Whole words are compared, so "G5" is refused; only S carries a number, and it must have one.
    if (t == "G") {
      l.end = LevelEnd::GivenUp;
    } else if (t == "L") {
      l.end = LevelEnd::Lost;
    } else if (t == "Q") {
      l.end = LevelEnd::Quit;
    } else if (t.starts_with('S') && ParseTimeLeft(t.substr(1), l.time_left)) {
      l.end = LevelEnd::Solved;
    } else {
      return std::nullopt;
    }
    r.levels.push_back(l);
  }
  // A level has to be started before it can end, so more ends than levels reached means a damaged
  // line. Fewer are accepted.
  if (static_cast<int>(r.levels.size()) > r.levels_reached) return std::nullopt;
  return r;
}

// Days with a game of their own boards begun on them, as day numbers, in
// order, each once.
std::vector<std::int64_t> PlayedDays(const std::vector<GameRecord>& records) {
  std::vector<std::int64_t> days;
  for (const GameRecord& r : records)
    if (r.day && *r.day == r.started.date) days.push_back(DaysFromCivil(*r.day));
  // unique removes only equal neighbours, so the sort must come first. The binary search in
  // Summarize relies on the order as well.
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

// The moment a game began, in seconds: stamps of two zones compare by it.
std::int64_t StartedAt(const LocalStamp& s) {
  // Taking the offset away gives a common time: 12:00 at +120 minutes and 10:00 at 0 on the same
  // date both come to 36000 seconds into the day.
  return DaysFromCivil(s.date) * 86400 + s.hour * 3600 + s.minute * 60 + s.second - s.utc_offset_minutes * 60;
}

// Everything a record holds is compared, so two games begun in the same second stay apart if
// anything differs. Times left are compared exactly, which works because RecordOfGame has already
// rounded them to what the file can hold.
bool SameGame(const GameRecord& a, const GameRecord& b) {
  return StartedAt(a.started) == StartedAt(b.started) &&
         a.started.utc_offset_minutes == b.started.utc_offset_minutes && a.day == b.day && a.seed == b.seed &&
         a.levels_reached == b.levels_reached && a.hints == b.hints && a.levels == b.levels;
}

std::string Plural(int n, std::string_view one, std::string_view many) {
  std::string s = std::to_string(n);
  s += ' ';
  s += n == 1 ? one : many;
  return s;
}

const char* Mark(const LevelResult& l) {
  switch (l.end) {
    case LevelEnd::Solved:
      // The limit itself still counts as early. Given up and quit levels leave the switch and
      // share the black square.
      return l.time_left >= kEarlySolveTimeLeft ? "\U0001F7E9" : "\U0001F7E8";  // green, yellow square
    case LevelEnd::Lost:
      return "\U0001F7E5";  // red square
    case LevelEnd::GivenUp:
    case LevelEnd::Quit:
      break;
  }
  return "\u2B1B";  // black square
}

}  // namespace

int GameRecord::LevelsSolved() const {
  return static_cast<int>(std::count_if(levels.begin(), levels.end(),
                                        [](const LevelResult& l) { return l.end == LevelEnd::Solved; }));
}

// The start and the day come from the caller, as the game's tally is read here only for the seed,
// the hints and the levels ended.
GameRecord RecordOfGame(const Game& g, const LocalStamp& started, std::optional<CivilDate> day) {
  GameRecord r;
  r.started = started;
  r.day = day;
  r.seed = g.Tally.Seed;
  r.levels_reached = g.Flow.LevelsStarted;
  r.hints = g.Tally.HintsUsed;
  for (int i = 0; i < g.Tally.LevelsEnded; ++i) {
    // An unsolved level gets 0.0 whatever the clock showed, because the file writes a time only
    // after S.
    const Game::TallyState::Level& l = g.Tally.Levels[static_cast<std::size_t>(i)];
    // Kept to the hundredths the file keeps, so a record reads back as it was.
    r.levels.push_back({l.End, l.End == LevelEnd::Solved ? Hundredths(l.TimeLeft) / 100.0 : 0.0});
  }
  return r;
}

// Writes one line for each game between the header and a closing "end N". Words are parted by
// single blanks, as Words expects.
std::string RecordsText(const std::vector<GameRecord>& records) {
  std::string text(kHeader);
  text += '\n';
  for (const GameRecord& r : records) {
    text += "game ";
    text += IsoStamp(r.started);
    text += " day ";
    text += r.day ? IsoDate(*r.day) : "-";
    text += " seed ";
    text += std::to_string(r.seed);
    text += " reached ";
    text += std::to_string(r.levels_reached);
    text += " hints ";
    text += std::to_string(r.hints);
    text += " levels";
    for (const LevelResult& l : r.levels) {
      text += ' ';
      text += EndLetter(l.end);
      if (l.end == LevelEnd::Solved) text += Fixed2(l.time_left);
    }
    text += '\n';
  }
  // The count lets ParseRecords tell a whole text from one that lost lines.
  text += "end ";
  text += std::to_string(records.size());
  text += '\n';
  return text;
}

// All or nothing: a single bad line refuses the whole text, so a caller does not get part of the
// records as if they were all. Empty text is refused too, since it has no closing line.
std::optional<std::vector<GameRecord>> ParseRecords(std::string_view text) {
  std::vector<GameRecord> records;
  bool header = false, ended = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // The last line needs its newline as well, so a text cut within "end 12" is not taken for one
    // ending in "end 1".
    if (nl == std::string_view::npos || ended) return std::nullopt;  // cut short, or more after the end
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
    } else if (line.starts_with("end ")) {
      std::size_t n = 0;
      if (!ParseWhole(line.substr(4), n) || n != records.size()) return std::nullopt;
      ended = true;
    } else {
      std::optional<GameRecord> r = ParseGameLine(line);
      if (!r) return std::nullopt;
      records.push_back(std::move(*r));
    }
  }
  if (!ended) return std::nullopt;
  return records;
}

// Each game is compared with kept as it has grown so far, so a game found twice in more is added
// once. The stable sort leaves games begun at the same moment in the order they had, those of kept
// first.
std::vector<GameRecord> MergeRecords(std::vector<GameRecord> kept, const std::vector<GameRecord>& more) {
  for (const GameRecord& r : more)
    if (std::none_of(kept.begin(), kept.end(), [&](const GameRecord& k) { return SameGame(k, r); }))
      kept.push_back(r);
  std::stable_sort(kept.begin(), kept.end(), [](const GameRecord& a, const GameRecord& b) {
    return StartedAt(a.started) < StartedAt(b.started);
  });
  return kept;
}

RecordsSummary Summarize(const std::vector<GameRecord>& records, CivilDate today) {
  RecordsSummary s;
  s.games = static_cast<int>(records.size());
  for (const GameRecord& r : records) {
    // The boards must be today's and the game begun today; an older day's boards played today do
    // not count. The first such game in the list is taken, so a second try does not replace it.
    if (!s.today && r.day && *r.day == today && r.started.date == today) s.today = r;
    const int solved = r.LevelsSolved();
    // A strict comparison, so of two games with equally many solves the one earlier in the list
    // keeps its date.
    if (solved > s.most_solved) {
      s.most_solved = solved;
      s.most_solved_on = r.started.date;
    }
    // The quickest solve is the one with the most time left, and a tie stays with the first found.
    // Its value and date are set together, which SummaryLines relies on.
    for (const LevelResult& l : r.levels)
      if (l.end == LevelEnd::Solved && (!s.quickest || l.time_left > *s.quickest)) {
        s.quickest = l.time_left;
        s.quickest_on = r.started.date;
      }
  }
  const std::vector<std::int64_t> days = PlayedDays(records);
  auto played = [&](std::int64_t d) { return std::binary_search(days.begin(), days.end(), d); };
  int run = 0;
  std::int64_t previous = 0;
  for (const std::int64_t d : days) {
    // Played days 10, 11 and 13 give runs of 1, 2 and 1, so the longest streak is 2.
    run = run > 0 && d == previous + 1 ? run + 1 : 1;
    previous = d;
    s.longest_streak = std::max(s.longest_streak, run);
  }
  std::int64_t d = DaysFromCivil(today);
  // With days 8 and 9 played and today being 10, the count starts at 9 and gives 2. If 9 is
  // missing as well, the loop does not run and the streak is not raised.
  if (!played(d)) --d;  // today may still be played
  while (played(d)) {
    ++s.streak;
    --d;
  }
  return s;
}

// Gives, for instance, "Pipelink, seed 42: " followed by one square for each level ended and " 1
// hint". A link, when given, goes on a second line.
std::string ResultLine(const GameRecord& r, std::string_view link) {
  std::string line = "Pipelink, ";
  line += r.day ? DayTitle(*r.day) : "seed " + std::to_string(r.seed);
  line += ": ";
  for (const LevelResult& l : r.levels) line += Mark(l);
  // Keeps the place of the squares filled when no level has ended.
  if (r.levels.empty()) line += '-';
  line += ' ';
  line += Plural(r.hints, "hint", "hints");
  if (!link.empty()) {
    line += '\n';
    line += link;
  }
  return line;
}

std::vector<std::string> SummaryLines(const RecordsSummary& s) {
  // Four lines come back whatever the summary holds, as a missing value gets words of its own, so
  // PanelLines gives five.
  std::vector<std::string> lines(4);
  if (s.today) {
    lines[0] = "Today: ";
    lines[0] += Plural(s.today->LevelsSolved(), "level", "levels");
    lines[0] += " solved, ";
    lines[0] += Plural(s.today->hints, "hint", "hints");
  } else {
    lines[0] = "Today: not played yet";
  }
  lines[1] = "Streak: ";
  lines[1] += Plural(s.streak, "day", "days");
  lines[1] += " (longest ";
  lines[1] += Plural(s.longest_streak, "day", "days");
  lines[1] += ')';
  lines[2] = "Most levels in a game: ";
  lines[2] += std::to_string(s.most_solved);
  if (s.most_solved_on) {
    lines[2] += " (";
    lines[2] += IsoDate(*s.most_solved_on);
    lines[2] += ')';
  }
  lines[3] = "Quickest solve: ";
  if (s.quickest) {
    lines[3] += Fixed2(*s.quickest);
    lines[3] += "% of the clock left (";
    // quickest_on is read without a test because Summarize sets it whenever it sets quickest.
    lines[3] += IsoDate(*s.quickest_on);
    lines[3] += ')';
  } else {
    lines[3] += "none yet";
  }
  return lines;
}

std::vector<std::string> PanelLines(const GameRecord& game, const RecordsSummary& s) {
  std::vector<std::string> lines{"This game: " + Plural(game.LevelsSolved(), "level", "levels") +
                                 " solved of " + std::to_string(game.levels_reached) + ", " +
                                 Plural(game.hints, "hint", "hints")};
  // The returned vector lives until the loop ends, so its strings can be moved out.
  for (std::string& line : SummaryLines(s)) lines.push_back(std::move(line));
  return lines;
}

// The summary comes first, then the number of games, then one line for each in the order of the
// list; a game of a day's boards has its result line below, without a link.
std::string RecordsReport(const std::vector<GameRecord>& records, CivilDate today) {
  std::string out;
  for (const std::string& line : SummaryLines(Summarize(records, today))) out += line + "\n";
  out.append("\n").append(Plural(static_cast<int>(records.size()), "game", "games"));
  // The colon announces the list, so with no records the line is just "0 games".
  out.append(records.empty() ? "" : ":").append("\n");
  for (const GameRecord& r : records) {
    out += IsoStamp(r.started) + "  " + (r.day ? DayTitle(*r.day) : "seed " + std::to_string(r.seed)) + ", " +
           Plural(r.LevelsSolved(), "level", "levels") + " solved of " + std::to_string(r.levels_reached) +
           ", " + Plural(r.hints, "hint", "hints");
    // Gathered apart so that the heading for the times is left out when the game has no solved
    // level.
    std::string lefts;
    for (const LevelResult& l : r.levels)
      if (l.end == LevelEnd::Solved)
        lefts.append(lefts.empty() ? "" : " ").append(Fixed2(l.time_left)).append("%");
    if (!lefts.empty()) out += ", time left at the solves: " + lefts;
    out += "\n";
    if (r.day) out += "  " + ResultLine(r) + "\n";
  }
  return out;
}

}  // namespace pipelink
