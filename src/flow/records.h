// The player's records: one line for each finished game, and what follows
// from them (the bests, the streak of the day's boards, a day's result). Pure:
// the window keeps the text in a file (records_file.h), the page in its local
// storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/calendar.h"

namespace pipelink {

struct LevelResult {
  LevelEnd end = LevelEnd::GivenUp;
  double time_left = 0.0;  // at the solve, a percentage of the full clock
  bool operator==(const LevelResult&) const = default;
};

struct GameRecord {
  LocalStamp started;            // when the game began, by the local clock
  std::optional<CivilDate> day;  // a day's game: the day of its boards
  std::uint64_t seed = 0;
  int levels_reached = 0;  // levels started
  int hints = 0;
  std::vector<LevelResult> levels;  // each ended level, in order
  int LevelsSolved() const;
};

// A solve with at least this much of the clock left counts as early.
inline constexpr double kEarlySolveTimeLeft = 50.0;

// What the game kept of its play, begun at started.
GameRecord RecordOfGame(const Game& g, const LocalStamp& started, std::optional<CivilDate> day);

// The records as text: a first line naming them, a line a game, a last line
// counting the games, so that a file cut short is told from a whole one.
std::string RecordsText(const std::vector<GameRecord>& records);
// nullopt for text that is not whole records of this kind (damaged or
// someone else's).
std::optional<std::vector<GameRecord>> ParseRecords(std::string_view text);

// kept and the games of more that it lacks, in the order they began: records
// carried over from another browser or app. A game is kept once however often
// it comes, so taking the same records twice changes nothing.
std::vector<GameRecord> MergeRecords(std::vector<GameRecord> kept, const std::vector<GameRecord>& more);

struct RecordsSummary {
  int games = 0;
  // The first day's game of today's boards played today, if any.
  std::optional<GameRecord> today;
  int streak = 0;  // days in a row up to today (or yesterday, today not yet played)
  int longest_streak = 0;
  int most_solved = 0;  // in one game
  std::optional<CivilDate> most_solved_on;
  std::optional<double> quickest;  // the most time left at a solve
  std::optional<CivilDate> quickest_on;
};

// A day counts for the streak when a game of its boards was begun on it, by
// the local date.
RecordsSummary Summarize(const std::vector<GameRecord>& records, CivilDate today);

// A day's game as a line to post: the day, a mark for each level, the hints;
// nothing of the board. link, when not empty, follows on its own line.
std::string ResultLine(const GameRecord& r, std::string_view link = {});

// The panel's few lines: today's result, the streak, the bests.
std::vector<std::string> SummaryLines(const RecordsSummary& s);

// The panel after a game: the game just played, then today's result, the
// streak and the bests.
std::vector<std::string> PanelLines(const GameRecord& game, const RecordsSummary& s);

// What pipelink --records prints: the summary, then every game, newest last.
std::string RecordsReport(const std::vector<GameRecord>& records, CivilDate today);

}  // namespace pipelink
