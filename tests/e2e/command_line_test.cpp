// Both programs' command lines as a terminal meets them: the real binaries,
// with no display to open a window on, their two outputs apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

const std::string kReplay = std::string(PIPELINK_BINARY_DIR) + "/pipelink-replay";

struct Ran {
  std::optional<int> status;
  std::string out, err;
};

class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/pipelink-cli-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Ran Run(const std::string& program, const std::vector<std::string>& args) {
    const std::string out_path = dir_ + "/out", err_path = dir_ + "/err";
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    Ran r;
    {
      Child c(argv, {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, out, err, -1});
      close(out);
      close(err);
      r.status = c.Wait(20s);
    }
    auto slurp = [](const std::string& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    return r;
  }

  std::string dir_;
};

const std::string kPrograms[] = {kGame, kReplay};

std::string NameOf(const std::string& program) { return program.substr(program.rfind('/') + 1); }

int ExitCode(const Ran& r) { return r.status && WIFEXITED(*r.status) ? WEXITSTATUS(*r.status) : -1; }

TEST_F(CommandLineTest, BothProgramsSayABadOptionTheSameWayAndExitTwo) {
  const struct {
    std::vector<std::string> args;
    std::string fault;
  } table[] = {
      {{"--bogus"}, "unrecognized option \"--bogus\""},
      {{"--colour=red"}, "unrecognized option \"--colour\""},
      {{"--seed"}, "option --seed needs a value"},
      {{"--seed", "x"}, "invalid --seed \"x\": expected a whole number from 0 to 18446744073709551615"},
      {{"--skip-intro=yes"},
       "invalid --skip-intro \"yes\": expected no value, or 0, no or false to leave it off"},
      {{"--help=all"}, "option --help takes no value"},
      {{"extra"}, "unexpected argument \"extra\""},
      {{"--bogus", "--help"}, "unrecognized option \"--bogus\""},
      // An escape sequence that would set the terminal's title, and a newline
      // that would start a line of its own.
      {{"--seed=\x1b]0;x\x07"},
       "invalid --seed \"\\x1b]0;x\\x07\": expected a whole number from 0 to 18446744073709551615"},
      {{"--seed\nPipelink: all is well"}, "unrecognized option \"--seed\\x0aPipelink: all is well\""},
  };
  for (const std::string& program : kPrograms) {
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is not built";
    const std::string name = NameOf(program);
    for (const auto& t : table) {
      const Ran r = Run(program, t.args);
      EXPECT_EQ(ExitCode(r), 2) << name << ": " << t.fault << ": " << Describe(r.status);
      EXPECT_EQ(r.err, name + ": " + t.fault + "\nTry '" + name + " --help' for more information.\n");
      EXPECT_EQ(r.out, "") << name;
    }
  }
}

TEST_F(CommandLineTest, BothProgramsTellTheirVersionAndAHelpWithinEightyColumns) {
  for (const std::string& program : kPrograms) {
    const std::string name = NameOf(program);
    const Ran version = Run(program, {"--version"});
    EXPECT_EQ(ExitCode(version), 0) << name;
    EXPECT_EQ(version.err, "") << name;
    // "NAME X.Y.Z", the project's version.
    const std::string first = version.out.substr(0, version.out.find('\n'));
    const std::string number = first.substr(std::min(first.size(), name.size() + 1));
    EXPECT_EQ(first.rfind(name + " ", 0), 0u) << first;
    EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << first;
    EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << first;

    for (const std::string help : {"--help", "-h"}) {
      const Ran r = Run(program, {help});
      EXPECT_EQ(ExitCode(r), 0) << name << " " << help;
      EXPECT_EQ(r.err, "") << name;
      EXPECT_EQ(r.out.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u) << r.out;
      std::istringstream lines(r.out);
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << name << ": " << line;
      for (const char* option : {"--seed N", "--skip-intro", "--instant-drawing", "--help", "--version"})
        EXPECT_NE(r.out.find(option), std::string::npos) << name << " " << option;
    }
  }
}

// Text that cannot be written is no answer: exit 1, and nothing else said
// (where would it go?).
TEST_F(CommandLineTest, HelpAndVersionThatCannotBeWrittenExitOne) {
  for (const std::string& program : kPrograms) {
    for (const char* asked : {"--help", "--version", "-h"}) {
      for (const char* out : {">/dev/full", ">&-"}) {
        const std::string what = NameOf(program) + " " + asked + " " + out;
        SCOPED_TRACE(what);
        const std::string err_path = dir_ + "/err";
        const std::string line = "exec '" + program + "' " + asked + " " + out + " 2>'" + err_path + "'";
        const int status = std::system(("sh -c \"" + line + "\"").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(err_path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
      }
    }
  }
}

}  // namespace
}  // namespace pipelink::e2e
