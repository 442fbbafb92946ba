// build/pipelink-replay as a child process, and a scratch folder per test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

extern char** environ;

namespace pipelink::test {

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ToolRun {
  int code = -1;  // the exit code; -1 if it did not exit normally
  std::string out, err;
};

// Runs build/pipelink-replay with args in folder cwd. Its standard output is
// a pipe read here, or the file stdout_file when one is given; its standard
// error is always a file.
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& cwd,
                       const std::optional<std::string>& stdout_file = std::nullopt) {
  ToolRun run;
  const std::string tool = std::string(PIPELINK_BINARY_DIR) + "/pipelink-replay";
  const std::string errFile = cwd + "/.stderr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (stdout_file) {
    posix_spawn_file_actions_addopen(&actions, 1, stdout_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    if (pipe(pipeFds) != 0) ADD_FAILURE() << "pipe";
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (!stdout_file) {
    close(pipeFds[1]);
    char buf[65536];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) != 0) {
      if (n > 0)
        run.out.append(buf, static_cast<std::size_t>(n));
      else if (errno != EINTR)
        break;
    }
    close(pipeFds[0]);
  }
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << tool;
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  if (stdout_file) run.out = ReadWhole(*stdout_file);
  run.err = ReadWhole(errFile);
  return run;
}

}  // namespace pipelink::test
