// A window nobody can see stops the game: hidden (unmapped by another
// client, as a window manager does when it minimises, so none is needed)
// the clock stands still, and shown again the level goes on where it was.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class MinimiseTest : public LevelWindowTest {
 protected:
  // The time bar's length now, and when it was read.
  struct Reading {
    int bar = 0;
    Clock::time_point at;
  };
  std::optional<Reading> Read(const std::string& win) {
    const auto before = Clock::now();
    const auto shot = Look(win);
    const auto after = Clock::now();
    if (!shot || !PanelShown(*shot)) return std::nullopt;
    return Reading{BarPixels(*shot), before + (after - before) / 2};
  }
};

TEST_F(MinimiseTest, TheClockStandsStillWhileTheWindowIsHidden) {
  StartGame();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  ASSERT_TRUE(ToALevel(win)) << "no level; game " << Describe(game_->Wait(0s));

  // The clock's pace while the window shows.
  const auto a = Read(win);
  std::this_thread::sleep_for(6s);
  const auto b = Read(win);
  ASSERT_TRUE(a && b);
  ASSERT_GE(a->bar - b->bar, 8) << "the clock hardly runs";
  const double per_second = (a->bar - b->bar) / Seconds(b->at - a->at);

  const auto hidden = Clock::now();
  RunTool({"xdotool", "windowunmap", "--sync", win}, X());
  std::this_thread::sleep_for(5s);
  ASSERT_TRUE(game_->Running());
  RunTool({"xdotool", "windowmap", "--sync", win}, X());
  const auto shown = Clock::now();
  ASSERT_TRUE(LookUntil(win, 10s, PanelShown, [] {})) << "the level never came back";
  const auto c = Read(win);
  ASSERT_TRUE(c);

  // TimeLeft lost no more than the time the window was visible allows (a
  // pixel either way for where the bar's edge falls).
  const double visible = Seconds(c->at - b->at) - Seconds(shown - hidden);
  EXPECT_LE(b->bar - c->bar, per_second * visible + 2)
      << "pace " << per_second << " px/s, visible " << visible << " s of " << Seconds(c->at - b->at) << " s";

  // And the level goes on.
  std::this_thread::sleep_for(3s);
  const auto d = Read(win);
  ASSERT_TRUE(d);
  EXPECT_GE(c->bar - d->bar, per_second * Seconds(d->at - c->at) - 2) << "the clock did not start again";
  EXPECT_TRUE(ExitedWithZero(EndWithEsc(win)));
}

}  // namespace
}  // namespace pipelink::e2e
