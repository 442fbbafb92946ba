#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/quoted.h"

#ifdef _WIN32
// clang-format off
#include <windows.h>
// clang-format on
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace pipelink {

namespace {

std::string Fault(const char* what, const std::string& path, const std::string& why,
                  std::string_view kind = {}) {
  std::string named = std::string("cannot ") + what + " ";
  if (!kind.empty()) named.append(kind).append(" ");
  return named + Quoted(path) + ": " + Escaped(why);
}

std::string TooLarge(std::size_t limit) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  return "it is larger than " +
         (limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes");
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
  w.resize(w.size() - 1);
  return w;
}

std::string LastError() {
  char buf[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, buf,
                 sizeof buf, nullptr);
  std::string s(buf);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  return s;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  const std::wstring target = Wide(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = Fault("write", path, "it is a folder");
    return false;
  }
  const std::wstring part = target + L".part";
  HANDLE h =
      CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = Fault("write", path, LastError());
    return false;
  }
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && FlushFileBuffers(h);
  const std::string why = ok ? std::string() : LastError();
  CloseHandle(h);
  if (!ok || !MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = Fault("write", path, ok ? LastError() : why);
    DeleteFileW(part.c_str());
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error,
                   std::string_view kind) {
  bytes.clear();
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = Fault("read", path, LastError(), kind);
    return false;
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      error = Fault("read", path, LastError(), kind);
      CloseHandle(h);
      return false;
    }
    if (n == 0) break;
    if (n > limit - bytes.size()) {
      error = Fault("read", path, TooLarge(limit), kind);
      CloseHandle(h);
      return false;
    }
    bytes.append(buf, n);
  }
  CloseHandle(h);
  return true;
}

#else

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string target = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
      error = Fault("write", path, "a symbolic link that leads nowhere");
      return false;
    }
    target = resolved;
  }
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = Fault("write", path, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    return false;
  }
  const bool existed = stat(target.c_str(), &st) == 0;
  std::string part = target + ".part-XXXXXX";
  const int fd = mkstemp(part.data());
  if (fd < 0) {
    error = Fault("write", path, std::strerror(errno));
    return false;
  }
  int err = 0;
  std::size_t done = 0;
  while (done < bytes.size() && err == 0) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // An existing file keeps its mode; a new one gets the usual one.
  if (err == 0 && existed) fchmod(fd, st.st_mode & 07777);
  if (err == 0 && !existed) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(part.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(part.c_str());
    error = Fault("write", path, std::strerror(err));
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error,
                   std::string_view kind) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = Fault("read", path, std::strerror(errno), kind);
    return false;
  }
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || S_ISDIR(st.st_mode)) {
    const int err = statted ? EISDIR : errno;
    close(fd);
    error = Fault("read", path, std::strerror(err), kind);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      error = Fault("read", path, std::strerror(err), kind);
      return false;
    }
    if (static_cast<std::size_t>(n) > limit - bytes.size()) {
      close(fd);
      error = Fault("read", path, TooLarge(limit), kind);
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

#endif

}  // namespace pipelink
