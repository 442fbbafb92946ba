// A window nobody can see stops the game: hidden (unmapped by another
// client, as a window manager does when it minimises, so none is needed)
// the clock stands still, and shown again the level goes on where it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The fastest the time bar can shrink, in screen pixels a second: its pace on
// the headless machine, whose virtual time runs exactly as the game asks. On
// the real clock the game can only fall behind that, never run ahead of it.
double MostBarPixelsPerSecond() {
  HeadlessPlatform sys(1);
  Game g(sys);
  for (std::int64_t ms : {11000, 14000, 17000}) sys.AddPlainKey(ms, ' ');  // into the first level
  std::vector<int> bars;
  for (std::int64_t ms : {30000, 40000})
    sys.At(ms, [&] {
      Shot screen;
      screen.width = Graphics::kWidth;
      screen.height = Graphics::kHeight;
      screen.rgb.resize(std::size_t{Graphics::kWidth} * Graphics::kHeight);
      sys.Gfx().ToRgb(screen.rgb.data());
      bars.push_back(BarPixels(screen));
    });
  sys.SetUntil(40001);
  sys.SetEndWhenScriptUsedUp(false);
  try {
    RunGame(g);
  } catch (const RunEnded&) {
  }
  return bars.size() == 2 ? (bars[0] - bars[1]) / 10.0 : 0.0;
}

class MinimiseTest : public LevelWindowTest {
 protected:
  // The time bar's length now, and the moments between which it was read.
  struct Reading {
    int bar = 0;
    Clock::time_point before, after;
  };
  std::optional<Reading> Read(const std::string& win) {
    const auto before = Clock::now();
    const auto shot = Look(win);
    const auto after = Clock::now();
    if (!shot || !PanelShown(*shot)) return std::nullopt;
    return Reading{BarPixels(*shot), before, after};
  }
};

TEST_F(MinimiseTest, TheClockStandsStillWhileTheWindowIsHidden) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  ASSERT_TRUE(ToALevel(win)) << "no level; game " << Describe(game_->Wait(0s));

  const double per_second = MostBarPixelsPerSecond();
  ASSERT_GT(per_second, 1.0);
  // The clock runs while the window shows.
  const auto a = Read(win);
  std::this_thread::sleep_for(6s);
  const auto b = Read(win);
  ASSERT_TRUE(a && b);
  ASSERT_GE(a->bar - b->bar, 8) << "the clock hardly runs";

  RunTool({"xdotool", "windowunmap", "--sync", win}, X());
  const auto hidden = Clock::now();
  std::this_thread::sleep_for(5s);
  ASSERT_TRUE(game_->Running());
  const auto showing = Clock::now();
  RunTool({"xdotool", "windowmap", "--sync", win}, X());
  ASSERT_TRUE(LookUntil(win, 10s, PanelShown, [] {})) << "the level never came back";
  const auto c = Read(win);
  ASSERT_TRUE(c);

  // TimeLeft lost no more than the longest the window can have been visible
  // allows at the clock's full pace (a pixel either way for where the bar's
  // edge falls): from before the picture b to after the picture c, less the
  // time it was surely hidden.
  const double visible = Seconds(c->after - b->before) - Seconds(showing - hidden);
  EXPECT_LE(b->bar - c->bar, per_second * visible + 2)
      << "pace " << per_second << " px/s, visible " << visible << " s of " << Seconds(c->after - b->before)
      << " s";

  // And the level goes on.
  std::this_thread::sleep_for(3s);
  const auto d = Read(win);
  ASSERT_TRUE(d);
  EXPECT_GT(c->bar, d->bar) << "the clock did not start again";
  EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
}

}  // namespace
}  // namespace pipelink::e2e
