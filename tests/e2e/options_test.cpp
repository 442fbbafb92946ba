// The command line as a player meets it: the real program in a virtual X
// display, started with options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "e2e/x_session.h"
#include "flow/flow.h"
#include "game/game.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

// The fixture's start with a command line of our choosing.
class OptionsTest : public WindowTest {
 public:
  void StartWith(const std::vector<std::string>& args) { StartGame({}, args); }

  // The size the window settles at, "WxH"; empty when no window came.
  std::string WindowSize(Clock::duration settle, const std::string& expected) {
    const std::string win = WaitForWindow(20s);
    if (win.empty()) return {};
    std::string size;
    const auto end = Clock::now() + settle;
    do {
      if (auto shot = Look(win)) size = std::to_string(shot->width) + "x" + std::to_string(shot->height);
      if (size == expected) break;
      std::this_thread::sleep_for(100ms);
    } while (Clock::now() < end);
    return size;
  }
  void Stop() { game_->Stop(); }
};

struct SizeCase {
  std::vector<std::string> args;
  std::string size;
};

// Each command line in turn, in the same display: the size its window settles at.
void ExpectSizes(OptionsTest& t, const std::vector<SizeCase>& table) {
  for (const SizeCase& c : table) {
    t.StartWith(c.args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(t.WindowSize(5s, c.size), c.size) << line;
    t.Stop();
  }
}

// The window takes its start from the command line (SdlOptions).
TEST_F(OptionsTest, FullscreenFillsTheScreen) {
  ExpectSizes(*this, {{{"--fullscreen"}, "1600x1200"}, {{"--window", "--fullscreen"}, "1600x1200"}});
}

TEST_F(OptionsTest, WindowIsTheDefault) {
  // The largest whole scale that fits 1600x1200: 2.
  ExpectSizes(*this,
              {{{}, "1280x960"}, {{"--window"}, "1280x960"}, {{"--fullscreen", "--window"}, "1280x960"}});
}

// Room for the largest default scale, 3, so that each smaller factor asked for shows.
class ScaleTest : public OptionsTest {
 protected:
  std::string Screen() const override { return "2600x2000x24"; }
};

TEST_F(ScaleTest, ScaleSetsTheWindowSize) {
  ExpectSizes(*this, {{{"--scale", "1"}, "640x480"},
                      {{"--scale=2"}, "1280x960"},
                      {{"--scale", "2", "--scale", "1"}, "640x480"},
                      {{}, "1920x1440"}});
}

TEST_F(OptionsTest, ABadCommandLineSaysSoInOneLineAndOpensNoWindow) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } table[] = {
      {{"--fulscreen"}, "pipelink: unrecognized option \"--fulscreen\""},
      {{"--scale"}, "pipelink: option --scale needs a value"},
      {{"--scale", "0"}, "pipelink: invalid --scale \"0\": expected a whole number from 1 to 16"},
      {{"--seed=abc"},
       "pipelink: invalid --seed \"abc\": expected a whole number from 0 to 18446744073709551615"},
      {{"--window=2"},
       "pipelink: invalid --window \"2\": expected no value, or 0, no or false to leave it off"},
      {{"extra"}, "pipelink: unexpected argument \"extra\""},
  };
  for (const auto& t : table) {
    StartWith(t.args);
    const auto status = game_->Wait(5s);
    ASSERT_TRUE(status && WIFEXITED(*status)) << t.line << ": " << Describe(status);
    EXPECT_EQ(WEXITSTATUS(*status), 2) << t.line;
    EXPECT_EQ(GameStderr(), t.line + "\nTry 'pipelink --help' for more information.\n");
    EXPECT_EQ(GameStdout(), "");
    EXPECT_TRUE(FindWindows().empty()) << t.line;
  }
}

TEST_F(OptionsTest, HelpAndVersionAnswerWithoutAWindow) {
  for (const std::string option : {"--help", "--version"}) {
    StartWith({option});
    const auto status = game_->Wait(5s);
    EXPECT_TRUE(ExitedWithZero(status)) << option << ": " << Describe(status);
    EXPECT_EQ(GameStdout().substr(0, 9), option == "--help" ? "Usage: pi" : "pipelink ") << option;
    EXPECT_EQ(GameStderr(), "") << option;
    EXPECT_TRUE(FindWindows().empty()) << option;
  }
}

// The play area as the headless machine shows it for a seed, some seconds into
// the first level (keys far apart, so the title and the letter ran their
// course); 0x00RRGGBB, rows 27..443 by columns 9..630.
constexpr int kAreaX1 = 9, kAreaX2 = 630, kAreaY1 = 27, kAreaY2 = 443;
std::vector<std::uint32_t> HeadlessPlayArea(std::uint64_t seed) {
  HeadlessPlatform sys(seed);
  Game g(sys);
  for (std::int64_t ms : {11000, 14000, 17000}) sys.AddPlainKey(ms, ' ');
  std::vector<std::uint32_t> area;
  sys.At(25000, [&] {
    std::vector<std::uint32_t> screen(Graphics::kWidth * Graphics::kHeight);
    sys.Gfx().ToRgb(screen.data());
    for (int y = kAreaY1; y <= kAreaY2; ++y)
      for (int x = kAreaX1; x <= kAreaX2; ++x) area.push_back(screen[y * Graphics::kWidth + x]);
  });
  sys.SetUntil(25001);
  sys.SetEndWhenScriptUsedUp(false);
  try {
    RunGame(g);
  } catch (const RunEnded&) {
  }
  return area;
}

int Differences(const Shot& shot, const std::vector<std::uint32_t>& area) {
  int n = 0;
  std::size_t i = 0;
  for (int y = kAreaY1; y <= kAreaY2; ++y)
    for (int x = kAreaX1; x <= kAreaX2; ++x) n += !Near(shot.Logical(x, y), area[i++]);
  return n;
}

// Two players racing on a seed see the same board: the window's first level
// with --seed is the one pipelink-replay's machine shows for that seed, though
// the title and the letter were watched for other lengths of time. The pipe
// channel narrows as the clock runs, so the two are compared while the
// clock is still nearly full.
TEST_F(OptionsTest, TheSeedGivesTheWindowTheBoardTheReplayShows) {
  const std::vector<std::uint32_t> want = HeadlessPlayArea(5);
  ASSERT_FALSE(want.empty());
  StartWith({"--seed", "5"});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << GameStderr();
  ASSERT_TRUE(ToTheNotice(win)) << GameStderr();
  Key(win, "space");  // ends the letter
  int best = -1;
  const auto end = Clock::now() + 20s;
  while (Clock::now() < end && best != 0) {
    if (auto shot = Look(win)) {
      const int d = Differences(*shot, want);
      if (best < 0 || d < best) best = d;
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(best, 0) << "pixels of the play area that never matched the replay's board";
  game_->Stop();
}

}  // namespace
}  // namespace pipelink::e2e
