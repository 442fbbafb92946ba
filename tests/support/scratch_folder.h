// A folder of the test's own for the files it writes: a fresh name under the
// temporary folder, so two runs at once (two users, CI beside a developer)
// never meet, removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pipelink::test {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "pipelink") {
    std::string name = (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()))
      path_ = name;
    else
      ADD_FAILURE() << "cannot make a scratch folder " << name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace pipelink::test
