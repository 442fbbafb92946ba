// The window's records on disk: one file, read whole and written whole, each
// time through a temporary file beside it that is flushed to the disk and
// renamed over it, so that a crash leaves the old records or the new ones.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/records.h"

namespace pipelink {

// $XDG_DATA_HOME/pipelink/records, or ~/.local/share/pipelink/records when
// XDG_DATA_HOME is unset, empty or not an absolute path (as the XDG rules
// say); empty when neither gives a place. The values are the environment's.
std::string RecordsPath(const char* xdg_data_home, const char* home);
// The Windows program's: %LOCALAPPDATA%\Pipelink\records, given its value in
// UTF-8; empty when that is unset or not a whole path (a drive's or a
// share's).
std::string WindowsRecordsPath(const char* local_app_data);

class RecordsFile {
 public:
  explicit RecordsFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The records in the file; none when there is no file yet. A file that is
  // not whole records of ours is renamed aside (records.damaged-1, -2, ...:
  // never over another) and reading starts afresh; note then says so in one
  // line. nullopt, with note, when the file can be neither read nor set
  // aside: then nothing may be written over it.
  std::optional<std::vector<GameRecord>> Load(std::string& note);

  // Reads the file again (another game may have ended meanwhile), adds r and
  // writes it all. false, with note, when it could not be written; note also
  // tells of a damaged file set aside on the way. all, when given, gets the
  // records with r, written or not (only r when the file could not be read).
  bool Add(const GameRecord& r, std::string& note, std::vector<GameRecord>* all = nullptr);

  // Writes records whole in place of the file, making its folder if need be.
  bool Save(const std::vector<GameRecord>& records, std::string& note);

 private:
  std::string path_;
};

// A program's game with its records in file: a damaged file is set aside
// before play, its line on sys's console, and the finished game is added
// (a failure to write said there too). The game plays either way. Before the
// closing screen the machine is handed the records panel's lines
// (Platform::ShowRecords), counted up to today (when not given, the day the
// game began).
int PlayRecordedGame(Platform& sys, Intro intro, RecordsFile& file, const LocalStamp& started,
                     std::optional<CivilDate> day, GameRecorder* recorder = nullptr,
                     const std::function<CivilDate()>& today = {});

}  // namespace pipelink
