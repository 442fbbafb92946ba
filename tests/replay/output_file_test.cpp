// Where shots, dumps and tone logs land: files replaced whole, links followed,
// devices, FIFOs and standard output written straight through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "replay.h"
#include "replay/script_checks.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

namespace fs = std::filesystem;
using test::ReadWhole;
using test::RunTool;
using test::ScratchFolder;

// A short run that makes a sound: F8 turns it on, a turn and a hint click.
constexpr const char* kNoisyKeys =
    "20000 space\n40000 space\n60000 f8\n+500 f\n+500 a\n+500 a\n+3000 esc\n+20000 x\n";

struct Outputs {
  int code;
  std::string out, err;
};

Outputs Replay(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = RunReplay(args, out, err);
  return {code, out.str(), err.str()};
}

bool IsLink(const std::string& p) { return fs::is_symlink(fs::symlink_status(p)); }

std::vector<std::string> LeftOverParts(const fs::path& dir) {
  std::vector<std::string> parts;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ".part") parts.push_back(e.path().string());
  return parts;
}

// Everything in a folder: each name with its contents, or where it links.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Lexically: relative() would follow a link and list it as its target.
    const std::string name = e.path().lexically_relative(dir).string();
    if (name == ".stderr") continue;  // RunTool's own
    if (e.is_symlink())
      all[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      all[name] = ReadWhole(e.path());
    else
      all[name] = "(folder)";
  }
  return all;
}

TEST(OutputFile, AnOutputThatIsTheKeyScriptOrAnotherOutputIsRefused) {
  struct Case {
    std::vector<std::string> args;  // run in the scratch folder
    const char* message;
  };
  const Case cases[] = {
      {{"--keys", "k.txt", "--tones", "k.txt"},
       "--tones \"k.txt\" is the same file as the key script \"k.txt\""},
      {{"--shot", "0:k.txt", "--keys", "k.txt"},
       "--shot \"k.txt\" is the same file as the key script \"k.txt\""},
      {{"--shot", "0:same.png", "--dump", "0:same.png"},
       "--dump \"same.png\" is the same file as --shot \"same.png\""},
      {{"--shot", "0:old.png", "--shot", "9:./old.png"},
       "--shot \"./old.png\" is the same file as --shot \"old.png\""},
      // Links followed, and the same file under another name.
      {{"--keys", "k-link", "--dump", "0:k.txt"},
       "--dump \"k.txt\" is the same file as the key script \"k-link\""},
      {{"--keys", "k.txt", "--tones", "sub/../k-hard"},
       "--tones \"sub/../k-hard\" is the same file as the key script"},
      {{"--dump", "0:sub/up-link", "--tones", "k.txt", "--keys", "k.txt"},
       "--dump \"sub/up-link\" is the same file as the key script"},
      // Names not there yet: the one a link leads to, or a name as given.
      {{"--dump", "0:nowhere", "--tones", "made.json"},
       "--tones \"made.json\" is the same file as --dump \"nowhere\""},
      {{"--keys", "new.txt", "--tones", "./new.txt"},
       "--tones \"./new.txt\" is the same file as the key script \"new.txt\""},
      {{"--dump", "0:no/folder/a", "--dump", "1:no/./folder/a"},
       "is the same file as --dump \"no/folder/a\""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ScratchFolder d;
    std::ofstream(d / "k.txt") << kNoisyKeys;
    std::ofstream(d / "old.png") << "the old picture";
    fs::create_directory(d / "sub");
    fs::create_symlink("k.txt", d / "k-link");
    fs::create_hard_link(d / "k.txt", d / "k-hard");
    fs::create_symlink("../k.txt", d / "sub/up-link");
    fs::create_symlink("made.json", d / "nowhere");
    const auto before = Listing(d.path());
    const test::ToolRun r = RunTool(c.args, d.path().string());
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("pipelink-replay: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(test::IsOneSafeLine(r.err.substr(0, r.err.size() - 1))) << r.err;
    EXPECT_EQ(Listing(d.path()), before);
  }
}

// The tool's standard output redirected into a file is an output of the run
// too: a replaced output there would take the console's lines away.
TEST(OutputFile, AnOutputThatIsTheToolsStandardOutputIsRefused) {
  ScratchFolder d;
  const test::ToolRun r = RunTool({"--until", "100", "--tones", "out.txt"}, d.path().string(), d / "out.txt");
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_NE(r.err.find("--tones \"out.txt\" is the same file as standard output"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadWhole(d / "out.txt"), "");
  EXPECT_EQ(LeftOverParts(d.path()), std::vector<std::string>{});
}

// The shell's own ways into a file: an output written straight through to
// the key script or onto another output's file would run into it, so it is
// refused as a replaced one is, with nothing written.
TEST(OutputFile, AnOutputWrittenStraightThroughIntoAFileOfTheRunIsRefused) {
  struct Case {
    const char* args;  // after the tool's name, run by sh in the scratch folder
    const char* message;
  };
  const Case cases[] = {
      {"--keys k.txt --dump 0:- >>k.txt", "standard output is the same file as the key script \"k.txt\""},
      {"--keys k.txt --shot 0:/proc/self/fd/5 5<k.txt",
       "--shot \"/proc/self/fd/5\" is the same file as the key script \"k.txt\""},
      {"--keys k.txt --tones /dev/fd/5 5<k.txt",
       "--tones \"/dev/fd/5\" is the same file as the key script \"k.txt\""},
      {"--keys k.txt --dump 0:/dev/fd/5 5>>k.txt",
       "--dump \"/dev/fd/5\" is the same file as the key script \"k.txt\""},
      {"--keys /dev/fd/5 --tones k-link 5<k.txt",
       "--tones \"k-link\" is the same file as the key script \"/dev/fd/5\""},
      // Two outputs onto one file, and one onto standard output's.
      {"--dump 0:/dev/fd/5 --tones /dev/fd/6 5>>o.txt 6>>o.txt",
       "--tones \"/dev/fd/6\" is the same file as --dump \"/dev/fd/5\""},
      {"--shot 0:/dev/fd/5 --dump 0:/dev/fd/5 5>>o.txt",
       "--dump \"/dev/fd/5\" is the same file as --shot \"/dev/fd/5\""},
  };
  const std::string tool = std::string(PIPELINK_BINARY_DIR) + "/pipelink-replay";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ScratchFolder d;
    std::ofstream(d / "k.txt") << kNoisyKeys;
    std::ofstream(d / "o.txt") << "before";
    fs::create_symlink("k.txt", d / "k-link");
    const auto before = Listing(d.path());
    const std::string line =
        "cd '" + d.path().string() + "' && exec '" + tool + "' --until 100 " + c.args + " 2>.stderr";
    const int status = std::system(("sh -c \"" + line + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kExitUsage);
    const std::string err = ReadWhole(d / ".stderr");
    EXPECT_EQ(err.rfind("pipelink-replay: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(Listing(d.path()), before);
  }
}

// Straight through to what is no file to lose, outputs may meet.
TEST(OutputFile, APipeAndADeviceMayBeSharedByOutputsWrittenStraightThrough) {
  ScratchFolder d;
  std::ofstream(d / "k.txt") << kNoisyKeys;
  const std::string tool = std::string(PIPELINK_BINARY_DIR) + "/pipelink-replay";
  const std::string line = "cd '" + d.path().string() + "' && '" + tool +
                           "' --keys k.txt --until 100 --dump 0:- --shot 0:/dev/fd/5 --tones /dev/fd/6 "
                           "5>/dev/null 6>&1 2>.stderr | cat >piped.txt";
  const int status = std::system(("sh -c \"" + line + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWhole(d / ".stderr");
  EXPECT_EQ(ReadWhole(d / "piped.txt").substr(0, 2), "{\n");
  EXPECT_EQ(ReadWhole(d / "k.txt"), kNoisyKeys);
}

// Written straight through, outputs only follow one another; names that
// merely look alike are files of their own.
TEST(OutputFile, OutputsThatDoNotReplaceMayShareAPlace) {
  const std::vector<std::vector<std::string>> runs = {
      {"--keys", "/dev/null", "--shot", "0:/dev/null", "--dump", "0:/dev/null", "--tones", "/dev/null"},
      {"--dump", "0:-", "--dump", "10:-", "--tones", "/dev/stdout"},
      {"--shot", "0:a.png", "--shot", "0:A.png", "--shot", "0:a.png.part", "--shot", "0:sub/a.png"},
      {"--keys", "k.txt", "--dump", "0:k.txt.json", "--tones", "sub/k.txt"},
  };
  for (const auto& args : runs) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    SCOPED_TRACE(line);
    ScratchFolder d;
    std::ofstream(d / "k.txt") << kNoisyKeys;
    fs::create_directory(d / "sub");
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--until", "100"});
    const test::ToolRun r = RunTool(all, d.path().string());
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(ReadWhole(d / "k.txt"), kNoisyKeys);
  }
}

TEST(OutputFile, AReplacedFileKeepsItsModeAndANewOneTakesTheUmask) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444), fs::perms(0755)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ScratchFolder d;
    std::ofstream(d / "t.txt") << "old";
    fs::permissions(d / "t.txt", mode);
    const Outputs r = Replay({"--until", "100", "--tones", d / "t.txt", "--dump", "0:" + (d / "new.json")});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(fs::status(d / "t.txt").permissions(), mode);
    EXPECT_NE(ReadWhole(d / "t.txt"), "old");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(d / "new.json").permissions(), fs::perms(0666 & ~mask));
  }
}

TEST(OutputFile, AReplacedFileOfAnotherOwnerStaysTheirsWhenRunAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  // A set-user bit stays with the owner it was for.
  for (const mode_t mode : {0600, 04755}) {
    SCOPED_TRACE(mode);
    ScratchFolder d;
    std::ofstream(d / "t.txt") << "old";
    ASSERT_EQ(chown((d / "t.txt").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod((d / "t.txt").c_str(), mode), 0);
    const Outputs r = Replay({"--until", "100", "--tones", d / "t.txt"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    struct stat st;
    ASSERT_EQ(stat((d / "t.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_NE(ReadWhole(d / "t.txt"), "old");
  }
}

TEST(OutputFile, LinksAreFollowedAndTheirTargetsReplacedWhole) {
  struct Case {
    const char* what;
    std::function<void(const ScratchFolder&)> setUp;
    const char* given;               // the name passed to --dump
    const char* target;              // where the dump must land
    std::vector<const char*> links;  // names that must still be links afterwards
  };
  const Case cases[] = {
      {"a new name", [](const ScratchFolder&) {}, "new.json", "new.json", {}},
      {"a regular file",
       [](const ScratchFolder& d) { std::ofstream(d / "old.json") << "old"; },
       "old.json",
       "old.json",
       {}},
      {"a link to a file",
       [](const ScratchFolder& d) {
         std::ofstream(d / "t.json") << "old";
         fs::create_symlink("t.json", d / "l");
       },
       "l",
       "t.json",
       {"l"}},
      {"a link that leads nowhere",
       [](const ScratchFolder& d) {
         fs::create_directory(d / "sub");
         fs::create_symlink("sub/made.json", d / "l");
       },
       "l",
       "sub/made.json",
       {"l"}},
      {"a chain of links, one absolute",
       [](const ScratchFolder& d) {
         fs::create_directory(d / "sub");
         std::ofstream(d / "sub/t.json") << "old";
         fs::create_symlink(d / "sub/l2", d / "l1");
         fs::create_symlink("../sub/./t.json", d / "sub/l2");
       },
       "l1",
       "sub/t.json",
       {"l1", "sub/l2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder d;
    c.setUp(d);
    const Outputs r = Replay(
        {"--until", "3000", "--dump", "2000:" + (d / "plain.json"), "--dump", "2000:" + (d / c.given)});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const std::string expected = ReadWhole(d / "plain.json");
    ASSERT_NE(expected.find("\"time_ms\": 2000"), std::string::npos);
    EXPECT_EQ(ReadWhole(d / c.target), expected);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / c.target)));
    for (const char* link : c.links) EXPECT_TRUE(IsLink(d / link)) << link;
    EXPECT_EQ(LeftOverParts(d.path()), std::vector<std::string>{});
  }
}

TEST(OutputFile, AReaderOfTheOldFileKeepsItWhole) {
  ScratchFolder d;
  std::ofstream(d / "a.png") << "the old picture";
  const int old = open((d / "a.png").c_str(), O_RDONLY);
  ASSERT_GE(old, 0);
  const Outputs r = Replay({"--until", "1000", "--shot", "500:" + (d / "a.png")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  char buf[64];
  const ssize_t n = read(old, buf, sizeof buf);
  close(old);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "the old picture");
  EXPECT_EQ(ReadWhole(d / "a.png").substr(1, 3), "PNG");
}

TEST(OutputFile, DevicesStayDevices) {
  ScratchFolder d;
  fs::create_symlink("/dev/null", d / "null");
  const Outputs r = Replay({"--until", "1000", "--shot", "500:/dev/null", "--dump", "500:" + (d / "null"),
                            "--tones", "/dev/null"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
  EXPECT_TRUE(IsLink(d / "null"));
  EXPECT_FALSE(fs::exists("/dev/null.part"));
}

TEST(OutputFile, AFifoIsWrittenThroughToItsReader) {
  ScratchFolder d;
  const std::string fifo = d / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the run without waiting, so the run's open finds a reader.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::ofstream(d / "k.txt") << kNoisyKeys;
  const Outputs files =
      Replay({"--keys", d / "k.txt", "--shot", "70000:" + (d / "a.png"), "--tones", d / "tones.txt"});
  ASSERT_EQ(files.code, kExitOk) << files.err;
  ASSERT_NE(ReadWhole(d / "tones.txt"), "");
  std::atomic<bool> done = false;
  Outputs r;
  std::thread run([&] {
    r = Replay({"--keys", d / "k.txt", "--shot", "70000:" + fifo, "--tones", fifo});
    done = true;
  });
  std::string got;
  for (;;) {
    const bool finished = done;
    char buf[65536];
    const ssize_t n = read(reader, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
    } else if (finished) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  run.join();
  close(reader);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  // The shot comes first, then the tones.
  EXPECT_EQ(got, ReadWhole(d / "a.png") + ReadWhole(d / "tones.txt"));
}

TEST(OutputFile, DashIsStandardOutput) {
  const Outputs r = Replay({"--until", "3000", "--dump", "2000:-"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out.substr(0, 2), "{\n");
  EXPECT_NE(r.out.find("\"time_ms\": 2000"), std::string::npos);
}

// The tool itself, its standard output a pipe or a file: "-", /dev/stdout
// and /dev/fd/1 all land there in the order written, after the console's
// own lines, and nothing named "-" or "stdout" appears.
TEST(OutputFile, StandardOutputOfTheTool) {
  ScratchFolder d;
  std::ofstream(d / "k.txt") << kNoisyKeys;
  const std::vector<std::string> keys = {"--keys", d / "k.txt"};
  auto with = [&](const std::string& dump, const std::string& tones) {
    std::vector<std::string> a = keys;
    a.insert(a.end(), {"--dump", "70000:" + dump, "--tones", tones});
    return a;
  };
  const test::ToolRun files = RunTool(with(d / "dump.json", d / "tones.txt"), d.path().string());
  ASSERT_EQ(files.code, kExitOk) << files.err;
  const std::string dump = ReadWhole(d / "dump.json"), tones = ReadWhole(d / "tones.txt");
  ASSERT_NE(tones.find(" 400\n"), std::string::npos) << "the script's clicks are in the tone log";
  const std::string expected = dump + files.out + tones;

  struct Case {
    const char* dump;
    const char* tones;
    bool toFile;
  };
  for (const Case c : {Case{"-", "-", false}, Case{"-", "-", true}, Case{"/dev/stdout", "/dev/stdout", false},
                       Case{"/dev/stdout", "/dev/fd/1", true}, Case{"/dev/fd/1", "-", true}}) {
    SCOPED_TRACE(std::string(c.dump) + " " + c.tones + (c.toFile ? " into a file" : " into a pipe"));
    const test::ToolRun run = c.toFile ? RunTool(with(c.dump, c.tones), d.path().string(), d / "stdout.txt")
                                       : RunTool(with(c.dump, c.tones), d.path().string());
    EXPECT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(fs::exists(d / "-"));
  }
  EXPECT_TRUE(IsLink("/dev/stdout"));
}

TEST(OutputFile, WhatCannotBeWrittenFailsAndIsLeftAlone) {
  ScratchFolder d;
  fs::create_directory(d / "dir");
  std::ofstream(d / "dir/inside") << "kept";
  fs::create_symlink("loop", d / "loop");
  fs::create_symlink("dir", d / "dirlink");
  for (const std::string& path : {d / "dir", d / "loop", d / "dirlink", d / "no/such/folder/x"}) {
    SCOPED_TRACE(path);
    const Outputs r = Replay({"--until", "1000", "--tones", path});
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(r.err.find("pipelink-replay: cannot write \""), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(ReadWhole(d / "dir/inside"), "kept");
  EXPECT_TRUE(IsLink(d / "loop"));
  EXPECT_TRUE(IsLink(d / "dirlink"));
  EXPECT_EQ(LeftOverParts(d.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pipelink
