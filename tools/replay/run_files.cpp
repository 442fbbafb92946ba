#include "run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "output_file.h"
#include "platform/quoted.h"
#include "platform/recording.h"

namespace pipelink {

namespace {

struct RunFile {
  std::string what;  // as a message names it
  OutputReach reach;
};

bool SameFile(const OutputReach& a, const OutputReach& b) {
  return a.known && b.known && a.dev == b.dev && a.ino == b.ino && a.part == b.part;
}

}  // namespace

bool RunFilesApart(const ReplayOptions& o, std::string& error) {
  std::vector<RunFile> files;
  if (o.keys_file) files.push_back({"the key script " + Quoted(*o.keys_file), ReachOf(*o.keys_file)});
  if (o.watch && !LooksLikeLink(*o.watch))
    files.push_back({"the recording " + Quoted(*o.watch), ReachOf(*o.watch)});
  struct stat out;
  if (fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode)) {
    OutputReach reach;
    reach.known = true;
    reach.dev = out.st_dev;
    reach.ino = out.st_ino;
    files.push_back({"standard output", reach});
  }
  for (const auto& shot : o.shots) files.push_back({"--shot " + Quoted(shot.path), ReachOf(shot.path)});
  for (const auto& dump : o.dumps) files.push_back({"--dump " + Quoted(dump.path), ReachOf(dump.path)});
  if (o.tones_file) files.push_back({"--tones " + Quoted(*o.tones_file), ReachOf(*o.tones_file)});

  for (std::size_t j = 1; j < files.size(); ++j)
    for (std::size_t i = 0; i < j; ++i) {
      const RunFile &a = files[i], &b = files[j];
      if (SameFile(a.reach, b.reach)) {
        error = b.what + " is the same file as " + a.what + ": each output needs a file of its own";
        return false;
      }
    }
  return true;
}

}  // namespace pipelink
