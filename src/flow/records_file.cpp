#include "flow/records_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/quoted.h"

namespace pipelink {

namespace fs = std::filesystem;

namespace {

// The records' names are UTF-8 here, as Windows' wide names are turned into
// them; a path made from a plain string would take the system's code page
// there.
fs::path At(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Larger than any records a player makes; a bigger file is not ours.
constexpr std::uintmax_t kMostRecordsBytes = 64u << 20;

#if defined(_WIN32)
int OpenNew(const std::string& p) {
  return _wopen(At(p).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* data, std::size_t n) { return _write(fd, data, static_cast<unsigned>(n)); }
int Flush(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
void FlushFolder(const fs::path&) {}
#else
int OpenNew(const std::string& p) { return open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }
ssize_t WriteSome(int fd, const char* data, std::size_t n) { return write(fd, data, n); }
int Flush(int fd) { return fsync(fd); }
int CloseFile(int fd) { return close(fd); }
// The rename itself reaches the disk only with its folder.
void FlushFolder(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
#endif

std::string Why(int err) { return Escaped(std::strerror(err)); }

// The whole of text into a new file at p, on the disk when this returns.
bool WriteNew(const std::string& p, const std::string& text, int& err) {
  const int fd = OpenNew(p);
  if (fd < 0) {
    err = errno;
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const auto n = WriteSome(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      CloseFile(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (Flush(fd) != 0) {
    err = errno;
    CloseFile(fd);
    return false;
  }
  if (CloseFile(fd) != 0) {
    err = errno;
    return false;
  }
  return true;
}

// A name beside p that nothing has yet.
std::string TemporaryName(const std::string& p, int attempt) {
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  return p + ".part-" + std::to_string(tick) + "-" + std::to_string(attempt);
}

}  // namespace

std::string RecordsPath(const char* xdg_data_home, const char* home) {
  fs::path base;
  if (xdg_data_home && *xdg_data_home && fs::path(xdg_data_home).is_absolute()) {
    base = xdg_data_home;
  } else if (home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (base / "pipelink" / "records").string();
}

std::string WindowsRecordsPath(const char* local_app_data) {
  std::string base = local_app_data ? local_app_data : "";
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  const bool drive = base.size() >= 3 &&
                     ((base[0] >= 'A' && base[0] <= 'Z') || (base[0] >= 'a' && base[0] <= 'z')) &&
                     base[1] == ':' && separator(base[2]);
  const bool share = base.size() >= 3 && separator(base[0]) && separator(base[1]) && !separator(base[2]);
  if (!drive && !share) return {};
  while (base.size() > 3 && separator(base.back())) base.pop_back();
  if (!separator(base.back())) base += '\\';
  return base + "Pipelink\\records";
}

std::optional<std::vector<GameRecord>> RecordsFile::Load(std::string& note) {
  note.clear();
  std::error_code ec;
  const fs::file_status st = fs::status(At(path_), ec);
  if (!fs::exists(st)) return std::vector<GameRecord>{};
  if (fs::is_regular_file(st)) {
    const std::uintmax_t size = fs::file_size(At(path_), ec);
    if (!ec && size <= kMostRecordsBytes) {
      std::ifstream in(At(path_), std::ios::binary);
      if (!in.is_open()) {
        note = "cannot read the records " + Quoted(path_) + "; this game's will not be kept";
        return std::nullopt;
      }
      std::ostringstream all;
      all << in.rdbuf();
      if (std::optional<std::vector<GameRecord>> records = ParseRecords(all.str())) return records;
    }
  }
  // Not ours, or damaged: kept for the player to look at, never written over.
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path_ + ".damaged-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(At(aside), ec))) continue;
    fs::rename(At(path_), At(aside), ec);
    if (ec) break;
    note = "the records " + Quoted(path_) + " are damaged or not Pipelink's: set aside as " + Quoted(aside) +
           ", new records begin";
    return std::vector<GameRecord>{};
  }
  note =
      "the records " + Quoted(path_) + " are damaged and cannot be set aside; this game's will not be kept";
  return std::nullopt;
}

bool RecordsFile::Add(const GameRecord& r, std::string& note, std::vector<GameRecord>* all) {
  std::optional<std::vector<GameRecord>> records = Load(note);
  if (!records) {
    if (all) *all = {r};
    return false;
  }
  records->push_back(r);
  if (all) *all = *records;
  std::string write_note;
  if (Save(*records, write_note)) return true;
  note = write_note;
  return false;
}

bool RecordsFile::Save(const std::vector<GameRecord>& records, std::string& note) {
  const fs::path target = At(path_);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  const std::string text = RecordsText(records);
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(path_, attempt);
    if (!WriteNew(temporary, text, err)) {
      if (err == EEXIST) continue;
      fs::remove(At(temporary), ec);
      break;
    }
    fs::rename(At(temporary), target, ec);
    if (ec) {
      err = ec.value();
      fs::remove(At(temporary), ec);
      break;
    }
    FlushFolder(target.parent_path());
    return true;
  }
  note = "cannot write the records " + Quoted(path_) + ": " + Why(err);
  return false;
}

int PlayRecordedGame(Platform& sys, Intro intro, RecordsFile& file, const LocalStamp& started,
                     std::optional<CivilDate> day, GameRecorder* recorder,
                     const std::function<CivilDate()>& today) {
  std::string note;
  file.Load(note);
  if (!note.empty()) sys.ConsoleLine("pipelink: " + note);
  return PlayGame(sys, intro, recorder, [&](const Game& g, bool closing) {
    const GameRecord record = RecordOfGame(g, started, day);
    std::vector<GameRecord> all;
    file.Add(record, note, &all);
    if (!note.empty()) sys.ConsoleLine("pipelink: " + note);
    if (closing) sys.ShowRecords(PanelLines(record, Summarize(all, today ? today() : started.date)));
  });
}

}  // namespace pipelink
