// Random and mutated key scripts and arguments: the parser answers each with
// a script whose times are in order and bounded, or with one printable line;
// the tool itself exits 0 or 2 on the worst of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "key_script.h"
#include "replay.h"
#include "replay/script_checks.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

const std::vector<std::string> kTimes = {
    "0",
    "5",
    "+0",
    "+5",
    "100",
    "+16",
    "-0",
    "-1",
    "+-1",
    "++1",
    "0005",
    "86400000",
    "+86400000",
    "86400001",
    "+86400001",
    "2592000000",
    "9223372036854775807",
    "+9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "99999999999999999999999999",
    "1e3",
    "0x10",
    "+",
    "",
    "١٢",
};
const std::vector<std::string> kKeys = {
    "f",
    "a",
    "A",
    "+",
    "~",
    "\"",
    "\\",
    "space",
    "esc",
    "ESC",
    "enter",
    "tab",
    "backspace",
    "f1",
    "f10",
    "f11",
    "f12",
    "up",
    "pgdn",
    "del",
    "alt+d",
    "ALT+F",
    "ctrl+a",
    "ctrl+z",
    "code:0",
    "code:255",
    "ext:59",
    "ext:0",
    "click:320,240",
    "rclick:0,0",
    "mclick:639,479",
    "tap:100,100",
    "longpress:5,470",
    "drag:0,0,639,479",
    "wheel:up",
    "wheel:down",
    "pinch:in",
    "pinch:out",
    "mouse:down:left:10,20",
    "mouse:move:639,479",
    "mouse:up:middle:0,0",
    "finger:0:down:320,240",
    "finger:99:up:1,1",
    "finger:cancel",
};
const std::vector<std::string> kOddKeys = {
    "f0",
    "f13",
    "f-1",
    "f99999999999999999999",
    "alt+1",
    "ctrl+",
    "ctrl+\xc3",
    "code:256",
    "code:-1",
    "ext:",
    "ext:+5",
    "code:9223372036854775808",
    "#",
    "\x1b",
    "\x1b[2J",
    "\x7f",
    "\xc3\xa9",
    "\xff",
    "escape",
    "ab",
    "click:640,0",
    "click:",
    "tap:-1,5",
    "drag:1,2,3",
    "wheel:sideways",
    "click:99999999999999999999,1",
    "mouse:down:thumb:1,1",
    "mouse:move:1",
    "finger:100:down:1,1",
    "finger:1:press:1,1",
    "finger:99999999999999999999:up:1,1",
};
const std::vector<std::string> kGaps = {" ",  "  ",   "\t",     "\v", "\f",     "\r",
                                        "\n", "\r\n", "# note", "#",  "\n#x\n", std::string(1, '\0')};

class Fuzzer {
 public:
  explicit Fuzzer(std::uint64_t seed) : rng_(seed) {}

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  const std::string& Pick(const std::vector<std::string>& v) { return v[Below(v.size())]; }
  char Byte() { return static_cast<char>(Below(256)); }

  // Lines of the script's own shape, now and then an odd word among them.
  std::string Script() {
    std::string s;
    const std::size_t lines = Below(30);
    std::int64_t now = 0;
    for (std::size_t i = 0; i < lines; ++i) {
      const std::size_t words = Below(80) != 0 ? 2 : Below(5);
      for (std::size_t w = 0; w < words; ++w) {
        if (w > 0) s += Below(80) == 0 ? Pick(kGaps) : " ";
        if (Below(80) == 0) {
          s += w == 0 ? Pick(kTimes) : Pick(kOddKeys);
        } else if (w == 0) {
          const std::int64_t step = Below(16) == 0 ? kMaxKeyGapMs - static_cast<std::int64_t>(Below(2))
                                                   : static_cast<std::int64_t>(Below(5000));
          s += Below(2) ? "+" + std::to_string(step) : std::to_string(now + step);
          now += step;
        } else {
          s += Pick(kKeys);
        }
      }
      s += Below(80) == 0 ? Pick(kGaps) : "\n";
    }
    return s;
  }

  std::string Bytes() {
    std::string s(Below(200), '\0');
    for (char& c : s) c = Below(4) == 0 ? "0123456789+ \n"[Below(13)] : Byte();
    return s;
  }

  std::string Mutate(std::string s) {
    const std::size_t steps = 1 + Below(8);
    for (std::size_t i = 0; i < steps; ++i) {
      const std::size_t at = s.empty() ? 0 : Below(s.size() + 1);
      switch (Below(6)) {
        case 0:
          if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1 << Below(8));
          break;
        case 1:
          s.insert(at, 1, Byte());
          break;
        case 2:
          if (at < s.size()) s.erase(at, 1 + Below(std::min<std::size_t>(s.size() - at, 20)));
          break;
        case 3:
          if (at < s.size()) s.insert(Below(s.size()), s.substr(at, 1 + Below(40)));
          break;
        case 4:
          s.insert(at, Pick(Below(2) ? kTimes : Below(2) ? kKeys : kOddKeys));
          break;
        default:
          s.insert(at, Pick(kGaps));
          break;
      }
    }
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

void CheckParse(const std::string& text) {
  KeyScript script;
  std::string error;
  if (ParseKeyScript(text, script, error)) {
    EXPECT_TRUE(test::IsWellFormed(script)) << testing::PrintToString(text);
  } else {
    EXPECT_EQ(error.rfind("key script line ", 0), 0u) << error;
    EXPECT_TRUE(test::IsOneSafeLine(error)) << testing::PrintToString(error);
  }
}

TEST(KeyScriptFuzz, RandomAndMutatedScripts) {
  Fuzzer f(20261223);
  std::vector<std::string> bases = {
      "20000 space\n40000 space\n60000 f8\n+500 f\n+500 a\n+3000 esc\n+20000 x\n",
      "# a comment\n100 f\n+50 esc   # quit\n\n  200 ext:66\r\n+0 a\n",
      "86400000 f\n+86400000 code:255\n172800000 alt+d\n",
  };
  std::vector<std::string> pool = bases;
  for (int i = 0; i < 100000; ++i) {
    if (i % 8 == 0) bases.push_back(f.Script());
    std::string text;
    switch (i % 4) {
      case 0:
        text = f.Script();
        break;
      case 1:
        text = f.Bytes();
        break;
      default:
        // Mutations of mutations reach further from the valid scripts.
        text = f.Mutate(f.Pick(i % 4 == 2 ? bases : pool));
        break;
    }
    CheckParse(text);
    if (HasFailure()) break;
    if (pool.size() < 64)
      pool.push_back(text);
    else
      pool[f.Below(pool.size())] = text;
  }
}

TEST(KeyScriptFuzz, RandomArguments) {
  Fuzzer f(7);
  const std::vector<std::string> words = {"--seed",
                                          "--keys",
                                          "--until",
                                          "--shot",
                                          "--dump",
                                          "--tones",
                                          "--help",
                                          "-",
                                          "--",
                                          "",
                                          "5",
                                          "0:-",
                                          "2592000000:-",
                                          "2592000001:x",
                                          "-1:x",
                                          ":",
                                          "5:",
                                          "18446744073709551616",
                                          "\x1b[2J",
                                          "1:\xff"};
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> args(f.Below(7));
    for (std::string& a : args) a = f.Below(5) == 0 ? f.Mutate(f.Pick(words)) : f.Pick(words);
    ReplayOptions o;
    std::string error;
    if (!ParseReplayArgs(args, o, error)) {
      EXPECT_TRUE(test::IsOneSafeLine(error)) << testing::PrintToString(error);
    } else {
      EXPECT_LE(o.until_ms.value_or(0), kMaxRunMs);
      for (const auto& out : o.shots) EXPECT_TRUE(out.ms >= 0 && out.ms <= kMaxRunMs);
      for (const auto& out : o.dumps) EXPECT_TRUE(out.ms >= 0 && out.ms <= kMaxRunMs);
    }
    if (HasFailure()) break;
  }
}

TEST(KeyScriptFuzz, TheToolExitsZeroOrTwo) {
  test::ScratchFolder d;
  Fuzzer f(99);
  std::vector<std::string> scripts = {
      "5 f\n+9223372036854775807 f\n",          "9223372036854775807 f\n",
      "86400000 f\n+86400000 f\n+86400000 f\n", "100 \x1b]0;title\x07\n",
      std::string("100 f\n200 a\0b\n", 14),     "100 " + std::string(1 << 20, 'k') + "\n",
      std::string(100000, '\n') + "1 f\n",
  };
  for (int i = 0; i < 6; ++i) scripts.push_back(f.Mutate(f.Script()));
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(scripts[i].substr(0, 80)));
    const std::string keys = d / ("k" + std::to_string(i));
    std::ofstream(keys, std::ios::binary) << scripts[i];
    const test::ToolRun run =
        test::RunTool({"--keys", keys, "--until", "3000", "--dump", "2000:d.json"}, d.path().string());
    EXPECT_TRUE(run.code == kExitOk || run.code == kExitUsage) << run.code << " " << run.err;
    if (run.code == kExitUsage) {
      ASSERT_FALSE(run.err.empty());
      EXPECT_EQ(run.err.back(), '\n');
      EXPECT_TRUE(test::IsOneSafeLine(run.err.substr(0, run.err.size() - 1))) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
}  // namespace pipelink
