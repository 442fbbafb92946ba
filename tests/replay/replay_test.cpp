#include "replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "replay/script_checks.h"
#include "support/scratch_folder.h"

namespace pipelink {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunReplay(args, out, err);
  }
  std::string P(const char* name) { return (dir / name).string(); }
  std::string Write(const char* name, const std::string& text) {
    std::ofstream(P(name)) << text;
    return P(name);
  }
  test::ScratchFolder scratch{"pipelink-replay"};
  fs::path dir = scratch.path();
  std::ostringstream out, err;
};

TEST_F(ReplayTest, ShotAndDumpOfTheDocumentedShape) {
  ASSERT_EQ(Run({"--seed", "1", "--until", "5000", "--shot", "4000:" + P("a.png"), "--dump",
                 "4000:" + P("a.json")}),
            kExitOk)
      << err.str();
  ASSERT_TRUE(fs::exists(P("a.png")));
  std::ifstream png(P("a.png"), std::ios::binary);
  char magic[8];
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");

  std::ifstream in(P("a.json"));
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["time_ms"], 4000);
  EXPECT_EQ(j["phase"], "title");
  for (const char* key : {"level",
                          "Transposed",
                          "TimeLeft",
                          "Overtime",
                          "BlackoutDone",
                          "Solved",
                          "QuitRequested",
                          "SoundOn",
                          "HighlightMovable",
                          "CursorX",
                          "CursorY",
                          "PrevCursorX",
                          "PrevCursorY",
                          "PlayTop",
                          "PlayBottom",
                          "PlayLeft",
                          "PlayRight",
                          "TimeBarTop",
                          "TimeBarBottom",
                          "TimeBarLeft",
                          "TimeBarRight",
                          "CellSize",
                          "BoardOriginX",
                          "BoardOriginY",
                          "ScrollX",
                          "ScrollY",
                          "HalfShiftX",
                          "HalfShiftY",
                          "ChannelNear",
                          "ChannelFar",
                          "PipeInsetPercent",
                          "LevelCellSize",
                          "registers",
                          "board"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["registers"].size(), 64u);
  EXPECT_EQ(j["registers"][0].size(), 3u);
  for (const char* key : {"Width", "Height", "EntryX", "EntryY", "ExitX", "ExitY", "CentreX", "CentreY",
                          "Area", "TimeRate", "cells"})
    EXPECT_TRUE(j["board"].contains(key)) << key;
}

TEST_F(ReplayTest, LevelDumpHasTheWholeBorderedBoard) {
  // Get through the title and the notice with a key each, then look at the level.
  const std::string keys = Write("k.txt", "20000 space\n40000 space\n");
  ASSERT_EQ(Run({"--keys", keys, "--until", "60000", "--dump", "59000:" + P("l.json")}), kExitOk)
      << err.str();
  std::ifstream in(P("l.json"));
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["phase"], "level");
  EXPECT_EQ(j["level"], 1);
  const auto& b = j["board"];
  const int w = b["Width"], h = b["Height"];
  ASSERT_EQ(b["cells"].size(), std::size_t(w + 2));
  ASSERT_EQ(b["cells"][0].size(), std::size_t(h + 2));
  for (const char* key : {"Kind", "SolutionKind", "LinkId", "Lit", "OnPath", "Shown", "NextX", "NextY"})
    EXPECT_TRUE(b["cells"][1][1].contains(key)) << key;
  EXPECT_EQ(b["cells"][0][0]["Kind"], 7);
}

TEST_F(ReplayTest, GameEndsNormallyAndTonesAreLogged) {
  const std::string keys = Write("k.txt",
                                 "20000 space\n40000 space\n"
                                 "60000 f8\n+500 esc\n+20000 x\n");
  ASSERT_EQ(Run({"--keys", keys, "--tones", P("t.txt"), "--dump", "999999999:" + P("end.json")}), kExitOk)
      << err.str();
  std::ifstream in(P("end.json"));
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["phase"], "ended");
  EXPECT_EQ(j["QuitRequested"], true);
  EXPECT_TRUE(fs::exists(P("t.txt")));
}

TEST_F(ReplayTest, ScriptUsedUpWhileWaitingIsANormalEnd) {
  EXPECT_EQ(Run({"--seed", "3"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("used up"), std::string::npos);
  EXPECT_NE(out.str().find("(title)"), std::string::npos) << out.str();
}

TEST_F(ReplayTest, BadArgumentsExitTwoWithOneLineAndNoFile) {
  const std::string bad = Write("bad.txt", "100 f\n200 bogus\n");
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {{"--shot", "abc:x.png"}, "invalid --shot \"abc:x.png\""},
      {{"--shot", "100"}, "invalid --shot"},
      {{"--dump", "100:"}, "invalid --dump"},
      {{"--until", "soon"}, "invalid --until"},
      {{"--seed", "-1"}, "invalid --seed"},
      {{"--frobnicate"}, "unrecognized option \"--frobnicate\""},
      {{"--keys"}, "option --keys needs a value"},
      {{"--keys", P("missing.txt")}, "cannot read key script"},
      {{"--keys", bad}, "line 2: unknown key \"bogus\""},
      {{"--keys", dir.string()}, "cannot read key script"},
      // Opens, then fails to read, even for root.
      {{"--keys", "/proc/self/mem"}, "cannot read key script \"/proc/self/mem\": Input/output error"},
      // A file that never ends is read only up to the limit.
      {{"--keys", "/dev/zero"}, "cannot read key script \"/dev/zero\": it is larger than 16 MiB"},
      {{"--until", "2592000001"}, "invalid --until \"2592000001\""},
      {{"--until", "9223372036854775808"}, "invalid --until"},
      {{"--shot", "2592000001:x.png"}, "invalid --shot \"2592000001:x.png\""},
      {{"--dump", "99999999999999999999:x.json"}, "invalid --dump"},
      {{"--seed", "18446744073709551616"}, "invalid --seed"},
      {{"--tones", ""}, "option --tones needs a value"},
      {{"--\x1b[2Jwipe"}, "unrecognized option \"--\\x1b[2Jwipe\""},
      {{"--skip-intro=yes"}, "invalid --skip-intro \"yes\": expected no value, or 0, no or false"},
      {{"--instant-drawing=1"}, "invalid --instant-drawing \"1\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--shot");
    args.push_back("0:" + P("never.png"));
    EXPECT_EQ(Run(args), kExitUsage) << c.expected;
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("pipelink-replay: "), 0u);
    // A bad option is followed by the hint; a bad key script is not.
    std::string line = err.str();
    const std::string hint = "Try 'pipelink-replay --help' for more information.\n";
    if (line.ends_with(hint)) line.resize(line.size() - hint.size());
    ASSERT_EQ(line.back(), '\n');
    EXPECT_TRUE(test::IsOneSafeLine(line.substr(0, line.size() - 1))) << err.str();
    EXPECT_FALSE(fs::exists(P("never.png")));
  }
}

// A flag's value is read as the game reads it.
TEST_F(ReplayTest, AFlagTurnedOffIsAsIfNotGiven) {
  for (const char* off : {"=0", "=no", "=false"}) {
    ReplayOptions o;
    std::string error;
    ASSERT_TRUE(ParseReplayArgs({"--skip-intro", std::string("--skip-intro") + off, "--instant-drawing",
                                 std::string("--instant-drawing") + off},
                                o, error))
        << error;
    EXPECT_FALSE(o.skip_intro) << off;
    EXPECT_FALSE(o.instant_drawing) << off;
  }
  ReplayOptions o;
  std::string error;
  ASSERT_TRUE(ParseReplayArgs({"--skip-intro=", "--instant-drawing"}, o, error)) << error;
  EXPECT_TRUE(o.skip_intro);
  EXPECT_TRUE(o.instant_drawing);
}

TEST_F(ReplayTest, LimitsThemselvesAreAccepted) {
  ReplayOptions o;
  std::string error;
  ASSERT_TRUE(ParseReplayArgs({"--until", "2592000000", "--shot", "2592000000:a.png", "--dump", "0:-",
                               "--seed", "18446744073709551615"},
                              o, error))
      << error;
  EXPECT_EQ(o.until_ms, kMaxRunMs);
  EXPECT_EQ(o.shots[0].ms, kMaxRunMs);
  EXPECT_EQ(o.dumps[0].path, "-");
  EXPECT_EQ(o.seed, 18446744073709551615u);
}

TEST_F(ReplayTest, AScriptOfTheLargestSizeIsRead) {
  // Comment lines of a KiB each, then a key: exactly the limit, then a byte
  // more.
  std::string text;
  const std::string key = "0 f\n", comment = "#" + std::string(1022, '-') + "\n";
  while (text.size() + comment.size() <= kMaxKeyScriptBytes - key.size()) text += comment;
  text += std::string(kMaxKeyScriptBytes - key.size() - text.size(), '\n') + key;
  ASSERT_EQ(text.size(), kMaxKeyScriptBytes);
  EXPECT_EQ(Run({"--keys", Write("largest.txt", text), "--until", "10"}), kExitOk) << err.str();
  EXPECT_EQ(Run({"--keys", Write("larger.txt", text + "\n"), "--until", "10"}), kExitUsage);
  EXPECT_NE(err.str().find("is larger than 16 MiB"), std::string::npos) << err.str();
}

TEST_F(ReplayTest, ScriptErrorsAreOneSafeLine) {
  const std::string hostile =
      Write("k\x1b.txt", "100 f\n200 \x1b]0;owned\x07" + std::string(5000, 'x') + "\n");
  EXPECT_EQ(Run({"--keys", hostile}), kExitUsage);
  const std::string e = err.str();
  ASSERT_EQ(e.back(), '\n');
  EXPECT_TRUE(test::IsOneSafeLine(e.substr(0, e.size() - 1))) << e;
  EXPECT_NE(e.find("k\\x1b.txt\": key script line 2: unknown key \"\\x1b]0;owned\\x07xxx"), std::string::npos)
      << e;
}

TEST_F(ReplayTest, UnwritableShotFailsWithoutHalfFile) {
  EXPECT_EQ(Run({"--until", "2000", "--shot", "1500:" + P("no/such/dir/x.png")}), kExitFailed);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

TEST_F(ReplayTest, SameSeedSameRun) {
  ASSERT_EQ(Run({"--seed", "9", "--until", "3000", "--dump", "2999:" + P("a.json")}), kExitOk);
  ASSERT_EQ(Run({"--seed", "9", "--until", "3000", "--dump", "2999:" + P("b.json")}), kExitOk);
  std::ifstream a(P("a.json")), b(P("b.json"));
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_EQ(sa.str(), sb.str());
}

// Gestures in a script replay as the keys they stand for: the title passed
// by a tap, the letter by a click, a cell of another link turned by a click,
// the closing screen ended by a tap.
TEST_F(ReplayTest, GesturesReplayAsTheKeysTheyStandFor) {
  ASSERT_EQ(Run({"--keys", Write("k.txt", "20000 space\n40000 space\n"), "--until", "59000", "--dump",
                 "59000:" + P("l.json")}),
            kExitOk)
      << err.str();
  std::ifstream in(P("l.json"));
  const nlohmann::json j = nlohmann::json::parse(in);
  ASSERT_EQ(j["phase"], "level");
  const auto& cells = j["board"]["cells"];
  const int w = j["board"]["Width"], h = j["board"]["Height"], cx = j["CursorX"], cy = j["CursorY"];
  const int link = cells[cx][cy]["LinkId"];
  int tx = 0, ty = 0;
  for (int x = 1; x <= w && tx == 0; ++x)
    for (int y = h; y >= 1; --y)
      if (cells[x][y]["LinkId"] != 0 && cells[x][y]["LinkId"] != link) {
        tx = x;
        ty = y;
        break;
      }
  ASSERT_NE(tx, 0);
  const int size = j["CellSize"];
  const int px = 9 + int(j["BoardOriginX"]) + int(j["HalfShiftX"]) + (tx - 1) * size + size / 2;
  const int py = 27 + int(j["BoardOriginY"]) + int(j["HalfShiftY"]) + (ty - 1) * size + size / 2;

  std::string keys = "20000 space\n40000 space\n55000 f8\n60000 x\n";
  for (int i = 0; i < std::abs(tx - cx); ++i) keys += (tx < cx ? "+20 left\n" : "+20 right\n");
  for (int i = 0; i < std::abs(ty - cy); ++i) keys += (ty < cy ? "+20 up\n" : "+20 down\n");
  const int turnAt = 60000 + 20 * (std::abs(tx - cx) + std::abs(ty - cy) + 1);
  keys += std::to_string(turnAt) + " f\n+500 esc\n+20000 x\n";
  const std::string gestures = "20000 tap:320,240\n40000 click:5,5\n55000 f8\n" + std::to_string(turnAt) +
                               " click:" + std::to_string(px) + "," + std::to_string(py) +
                               "\n+500 esc\n+20000 tap:0,0\n";
  for (const auto& [name, script] : {std::pair{"keys", keys}, std::pair{"gestures", gestures}}) {
    const std::string n(name);
    ASSERT_EQ(Run({"--keys", Write((n + ".txt").c_str(), script), "--shot",
                   std::to_string(turnAt + 100) + ":" + P((n + ".png").c_str()), "--tones",
                   P((n + ".tones").c_str()), "--dump", "999999999:" + P((n + ".json").c_str())}),
              kExitOk)
        << n << ": " << err.str();
  }
  auto whole = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  EXPECT_TRUE(whole(P("keys.png")) == whole(P("gestures.png")));
  EXPECT_EQ(whole(P("keys.tones")), whole(P("gestures.tones")));
  EXPECT_NE(whole(P("keys.tones")).find(" 400\n"), std::string::npos) << "the turn's click";
  nlohmann::json byKeys = nlohmann::json::parse(whole(P("keys.json")));
  nlohmann::json byGestures = nlohmann::json::parse(whole(P("gestures.json")));
  EXPECT_EQ(byGestures["phase"], "ended");
  // The arrows leave the cell before last as the previous cursor; the click
  // the cell it came from.
  for (nlohmann::json* d : {&byKeys, &byGestures}) d->erase("PrevCursorX"), d->erase("PrevCursorY");
  EXPECT_EQ(byKeys, byGestures);
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

// The same gestures twice: once in the gesture forms, once as the mouse and
// finger events they are made of, which the machine's own recogniser turns
// into gestures as it does a player's. Every picture, every tone and the
// state at the end are the same.
TEST_F(ReplayTest, RawPointerEventsReplayAsTheGesturesTheyMake) {
  struct Line {
    std::int64_t ms;
    std::string gesture;
    std::vector<std::pair<std::int64_t, std::string>> raw;  // each at ms plus its offset
  };
  const std::vector<Line> lines = {
      {12500, "click:100,100", {{0, "mouse:down:left:100,100"}, {0, "mouse:up:left:100,100"}}},
      {16000, "tap:300,200", {{0, "finger:3:down:300,200"}, {0, "finger:3:up:300,200"}}},
      {22000, "click:320,240", {{0, "mouse:down:left:320,240"}, {0, "mouse:up:left:320,240"}}},
      {22200, "f8", {{0, "f8"}}},
      {22500, "rclick:300,220", {{0, "mouse:down:right:300,220"}, {0, "mouse:up:right:300,220"}}},
      {22800, "mclick:340,260", {{0, "mouse:down:middle:340,260"}, {0, "mouse:up:middle:340,260"}}},
      {23100, "tap:320,240", {{0, "finger:0:down:320,240"}, {0, "finger:0:up:320,240"}}},
      {23700, "tap:320,240", {{0, "finger:0:down:320,240"}, {0, "finger:0:up:320,240"}}},
      // Held, it aims; slid, the aim goes with it; lifted, it taps where it aimed.
      {24100,
       "tap:330,250",
       {{-300, "finger:4:down:320,240"}, {-100, "finger:4:move:330,250"}, {0, "finger:4:up:400,400"}}},
      // Two fingers tapped together: the turn back.
      {24200,
       "longpress:320,240",
       {{0, "finger:1:down:320,240"},
        {0, "finger:2:down:400,240"},
        {0, "finger:2:up:400,240"},
        {0, "finger:1:up:320,240"}}},
      {24900, "wheel:up", {{0, "wheel:up"}}},
      {25200,
       "drag:320,240,200,180",
       {{0, "mouse:down:left:320,240"}, {0, "mouse:move:200,180"}, {0, "mouse:up:left:200,180"}}},
      // 100 pixels apart, then 115 (one step of 1.14) and 87 (one step in).
      {25700,
       "pinch:out",
       {{0, "finger:1:down:100,100"},
        {0, "finger:2:down:200,100"},
        {0, "finger:2:move:215,100"},
        {0, "finger:2:up:215,100"},
        {0, "finger:1:up:100,100"}}},
      {26100,
       "pinch:in",
       {{0, "finger:1:down:100,100"},
        {0, "finger:2:down:200,100"},
        {0, "finger:2:move:187,100"},
        {0, "finger:1:up:100,100"},
        {0, "finger:2:up:187,100"}}},
      {26400, "wheel:down", {{0, "wheel:down"}}},
      {26700, "esc", {{0, "esc"}}},
      {29700, "space", {{0, "space"}}},
  };
  std::string gestures, raw;
  for (const Line& l : lines) {
    gestures += std::to_string(l.ms) + " " + l.gesture + "\n";
    for (const auto& [offset, event] : l.raw) raw += std::to_string(l.ms + offset) + " " + event + "\n";
  }
  auto whole = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  std::vector<std::int64_t> moments;
  for (std::int64_t ms = 12400; ms <= 30000; ms += 100) moments.push_back(ms);
  for (const auto& [name, script] : {std::pair{"gestures", gestures}, std::pair{"raw", raw}}) {
    const std::string n(name);
    std::vector<std::string> args = {"--seed",  "7",
                                     "--keys",  Write((n + ".txt").c_str(), script),
                                     "--tones", P((n + ".tones").c_str()),
                                     "--dump",  "999999999:" + P((n + ".json").c_str())};
    for (std::int64_t ms : moments)
      args.insert(args.end(),
                  {"--shot", std::to_string(ms) + ":" + P((n + std::to_string(ms) + ".png").c_str())});
    ASSERT_EQ(Run(args), kExitOk) << n << ": " << err.str();
  }
  int differ = 0;
  for (std::int64_t ms : moments) {
    const std::string at = std::to_string(ms);
    if (whole(P(("gestures" + at + ".png").c_str())) != whole(P(("raw" + at + ".png").c_str()))) {
      ++differ;
      ADD_FAILURE() << "the pictures at " << ms << " ms differ";
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(whole(P("gestures.tones")), whole(P("raw.tones")));
  EXPECT_NE(whole(P("raw.tones")).find(" 400\n"), std::string::npos) << "a turn's click";
  EXPECT_EQ(whole(P("gestures.json")), whole(P("raw.json")));
  // The pictures changed along the way: the gestures did something.
  EXPECT_NE(whole(P("raw12400.png")), whole(P("raw26000.png")));
}

}  // namespace
}  // namespace pipelink
