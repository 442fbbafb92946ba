// Where the replay tool puts a shot, a dump or a tone log.
//
// A regular file or a name that does not exist yet is written whole under a
// temporary name in the same folder and renamed over it, so nobody sees half
// a file. A symbolic link is followed (through any number of links, up to
// 40) and its target written the same way, the link left as it is; a link
// that leads nowhere gets its target created. Anything else (a device such
// as /dev/null, a FIFO, an open file reached through /proc such as
// /dev/stdout) is opened and written straight through, never replaced nor
// truncated. "-" is standard output.
#pragma once

#include <sys/types.h>

#include <iosfwd>
#include <string>
#include <string_view>

namespace pipelink {

// standard_output is what "-" and the program's own standard output reached
// through /dev/stdout or /dev/fd/1 write to; it is flushed before anything is
// written straight through, so what it already holds comes first.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::ostream& standard_output,
                     std::string& error);

// Which file writing path would change, found as WriteOutputFile finds it but
// without writing: two names reach the same file when both are known and
// all of dev, ino and part are equal.
struct OutputReach {
  // Written whole and renamed into place; otherwise written straight through
  // from its end, or not at all.
  bool replaced = false;
  // Written through standard_output: "-", or the program's own standard
  // output reopened (/dev/stdout, /dev/fd/1).
  bool standard_output = false;
  // Known: a regular file reached now, replaced or written straight through
  // (its device and inode, part empty), or a name not there yet (its
  // folder's device and inode and the name's last part; with no such
  // folder, the whole name made absolute and plain). Standard output, devices,
  // FIFOs, terminals and names that cannot be reached are not.
  bool known = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string part;
};
OutputReach ReachOf(const std::string& path);

}  // namespace pipelink
