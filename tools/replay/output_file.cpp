#include "output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "platform/quoted.h"

namespace pipelink {

namespace {

constexpr int kMaxLinks = 40;

bool Fail(const std::string& path, int err, std::string& error) {
  error = "cannot write " + Quoted(path) + ": " + Escaped(std::strerror(err));
  return false;
}

// The folder part of a name, with its slash ("" for a bare name).
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A link inside /proc (/proc/self/fd/1 behind /dev/stdout) names an open
// file, not a place: what it reads as is no name to write beside.
bool InProc(const std::string& folder) {
  struct statfs fs;
  return statfs(folder.empty() ? "." : folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

bool ReadLink(const std::string& name, std::string& target) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink(name.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buf.size()) {
      target.assign(buf.data(), static_cast<std::size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteToStream(const std::string& path, std::string_view bytes, std::ostream& out, std::string& error) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) {
    error = "cannot write " + Quoted(path) + " to standard output";
    return false;
  }
  return true;
}

// Writes all of bytes to fd and closes it; the errno of the first failure.
int WriteAndClose(int fd, std::string_view bytes) {
  int err = WriteAll(fd, bytes) ? 0 : errno;
  if (close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Gives the file open at fd the owner, group and mode of old, as far as we
// may: root keeps owner and group, anyone else the group when it is one of
// theirs. A set-user or set-group bit stays only with the owner and group it
// was for.
int TakeOwnerAndMode(int fd, const struct stat& old) {
  struct stat mine;
  if (fstat(fd, &mine) != 0) return errno;
  bool both = mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
  if (!both) both = fchown(fd, old.st_uid, old.st_gid) == 0;
  if (!both && mine.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not a group of ours: the file stays in our own.
  }
  mode_t mode = old.st_mode & 07777;
  if (!both) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  return fchmod(fd, mode) == 0 ? 0 : errno;
}

// Writes bytes under a new name beside name, then renames it over name.
// seen is what name was when looked at (nullptr: nothing was there); should
// something else have taken its place meanwhile, it is left alone.
bool Replace(const std::string& path, const std::string& name, const struct stat* seen,
             std::string_view bytes, std::string& error) {
  const std::string folder = FolderOf(name);
  const std::string base = name.substr(folder.size());
  if (base.empty() || base == "." || base == "..") return Fail(path, EISDIR, error);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = folder + base;
    if (attempt > 0) tmp += "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
    tmp += ".part";
    // O_EXCL: never through a link, never into a file someone else has open.
    // A file that replaces another is private until it has the old one's
    // owner and mode.
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, seen ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) return Fail(path, errno, error);
  }
  int err = seen ? TakeOwnerAndMode(fd, *seen) : 0;
  if (err == 0) {
    err = WriteAndClose(fd, bytes);
  } else {
    close(fd);
  }
  if (err == 0) {
    struct stat now;
    if (!seen) {
      if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
        err = errno;
        // Not every file system can refuse to replace; nothing was there a
        // moment ago.
        if (err == EINVAL && lstat(name.c_str(), &now) != 0 && errno == ENOENT)
          err = rename(tmp.c_str(), name.c_str()) == 0 ? 0 : errno;
      }
    } else if (lstat(name.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || !SameFile(now, *seen)) {
      err = EEXIST;
    } else if (rename(tmp.c_str(), name.c_str()) != 0) {
      err = errno;
    }
  }
  if (err != 0) {
    unlink(tmp.c_str());
    if (err == EEXIST) {
      error = "cannot write " + Quoted(path) + ": it was replaced while being written";
      return false;
    }
    return Fail(path, err, error);
  }
  return true;
}

// Writes bytes into what is already open at name, from its end.
bool Through(const std::string& path, const std::string& name, bool follow, const struct stat* seen,
             std::string_view bytes, std::ostream& standard_output, std::string& error) {
  const int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) return Fail(path, errno, error);
  struct stat st, mine;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    return Fail(path, err, error);
  }
  if (seen && !SameFile(st, *seen)) {
    close(fd);
    error = "cannot write " + Quoted(path) + ": it was replaced while being opened";
    return false;
  }
  // Our own standard output reopened through /proc is a second open file
  // with an offset of its own; write through the first instead, so the two
  // do not write over each other in a regular file.
  if (follow && fstat(STDOUT_FILENO, &mine) == 0 && SameFile(st, mine)) {
    close(fd);
    return WriteToStream(path, bytes, standard_output, error);
  }
  standard_output.flush();
  std::fflush(stdout);
  const int err = WriteAndClose(fd, bytes);
  if (err != 0) return Fail(path, err, error);
  return true;
}

// Where writing a name leads, found without writing: links walked as the
// writer walks them.
struct Walk {
  enum class Way { Stream, Replace, Through, Fail } way = Way::Fail;
  std::string name;   // what Replace or Through writes
  bool seen = false;  // st holds what name was when looked at
  struct stat st {};
  bool follow = false;  // Through: open name following links (inside /proc)
  int err = 0;          // Fail
};

Walk WalkTo(const std::string& path) {
  Walk w;
  if (path == "-") {
    w.way = Walk::Way::Stream;
    return w;
  }
  w.err = ENOENT;
  if (path.empty()) return w;
  w.name = path;
  for (int links = 0;; ++links) {
    if (lstat(w.name.c_str(), &w.st) != 0) {
      w.err = errno;
      if (w.err == ENOENT) w.way = Walk::Way::Replace;
      return w;
    }
    w.seen = true;
    if (S_ISREG(w.st.st_mode)) {
      w.way = Walk::Way::Replace;
      return w;
    }
    if (!S_ISLNK(w.st.st_mode)) {
      w.way = Walk::Way::Through;
      return w;
    }
    w.seen = false;
    const std::string folder = FolderOf(w.name);
    if (InProc(folder)) {
      w.way = Walk::Way::Through;
      w.follow = true;
      return w;
    }
    if (links == kMaxLinks) {
      w.err = ELOOP;
      return w;
    }
    std::string target;
    if (!ReadLink(w.name, target)) {
      w.err = errno;
      return w;
    }
    if (target.empty()) {
      w.err = ENOENT;
      return w;
    }
    w.name = target.front() == '/' ? target : folder + target;
  }
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::ostream& standard_output,
                     std::string& error) {
  const Walk w = WalkTo(path);
  switch (w.way) {
    case Walk::Way::Stream:
      return WriteToStream(path, bytes, standard_output, error);
    case Walk::Way::Replace:
      return Replace(path, w.name, w.seen ? &w.st : nullptr, bytes, error);
    case Walk::Way::Through:
      return Through(path, w.name, w.follow, w.seen ? &w.st : nullptr, bytes, standard_output, error);
    case Walk::Way::Fail:
      break;
  }
  return Fail(path, w.err, error);
}

OutputReach ReachOf(const std::string& path) {
  const Walk w = WalkTo(path);
  OutputReach r;
  r.replaced = w.way == Walk::Way::Replace;
  struct stat st, mine;
  if (w.way == Walk::Way::Stream) {
    r.standard_output = true;
    return r;
  }
  // As Through finds it: our own standard output reopened is written there.
  if (w.way == Walk::Way::Through && w.follow && stat(w.name.c_str(), &st) == 0 &&
      fstat(STDOUT_FILENO, &mine) == 0 && SameFile(st, mine)) {
    r.standard_output = true;
    return r;
  }
  if (w.way == Walk::Way::Replace && w.seen) {
    st = w.st;
  } else if (w.way == Walk::Way::Replace) {
    // A name not there yet: its folder and its last part.
    const std::string folder = FolderOf(w.name);
    r.part = w.name.substr(folder.size());
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      // No folder to make it in (the write will say so): the name itself.
      std::error_code ec;
      r.part = std::filesystem::absolute(w.name, ec).lexically_normal().string();
      st = {};
    }
  } else if (w.way != Walk::Way::Through || stat(w.name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // Standard output, a device, a FIFO or what cannot be reached: no file
    // of ours to lose.
    return r;
  }
  r.known = true;
  r.dev = st.st_dev;
  r.ino = st.st_ino;
  return r;
}

}  // namespace pipelink
