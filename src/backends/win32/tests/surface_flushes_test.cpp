// What the Windows machine believes of Wine's window surface, held up against
// a surface that flushes as Wine's does: it never believes a frame is out
// when it is not, and a level's frames a quarter of a second apart flush
// themselves, without waking the window's thread.
#include "backends/win32/surface_flushes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>

namespace pipelink {
namespace {

using Next = SurfaceFlushes::Next;

// A window surface as Wine keeps it, its tick count as coarse as wineserver
// moves it (every 16 ms), and a window's thread that flushes it whenever it
// goes to wait.
class WineSurface {
 public:
  std::int64_t now_us = 1'000'000;
  std::uint32_t Tick() const { return static_cast<std::uint32_t>(now_us / 16'000 * 16); }

  // A drawing call, which holds the surface for part of the time it takes;
  // the tick count may move on meanwhile.
  void Draw(bool content, std::int64_t takes_us) {
    now_us += takes_us / 4;
    if (clean_) start_ = Tick();
    clean_ = false;
    if (content) content_in_ = true;
    now_us += takes_us / 2;
    if (Tick() - start_ > 50) Flush();
    now_us += takes_us - takes_us / 4 - takes_us / 2;
  }
  bool ContentIn() const { return content_in_; }

  // A message wakes the window's thread at from; it goes to wait again at to.
  void WindowWorks(std::int64_t from, std::int64_t to) { window_.push_back({from, to, true}); }
  // A message posted to it now: a thread that is working finds it at once
  // when it next looks, without waiting (and so without flushing).
  void Post() {
    if (window_.empty()) {
      window_.push_back({now_us + 80, now_us + 230, true});
      return;
    }
    Span& last = window_.back();
    last.flushes = false;
    window_.push_back({last.to, last.to + 150, true});
  }
  bool WindowBusy() const { return !window_.empty(); }
  // Its thread's doings up to now.
  void Catch() {
    while (!window_.empty() && window_.front().from <= now_us) {
      const Span s = window_.front();
      asleep_us_ = -1;
      if (s.to > now_us) return;
      window_.pop_front();
      ++waits_;
      if (s.flushes) {
        asleep_us_ = s.to;
        Flush();
      }
    }
  }
  SurfaceFlushes::Window Window() const { return {waits_, asleep_us_}; }

 private:
  struct Span {
    std::int64_t from, to;
    bool flushes;
  };
  void Flush() {
    clean_ = true;
    content_in_ = false;
  }
  bool clean_ = true;
  bool content_in_ = false;
  std::uint32_t start_ = 0;
  std::uint32_t waits_ = 1;
  std::int64_t asleep_us_ = 0;
  std::deque<Span> window_;
};

// The game's thread: draws, and before it sleeps does what the model says.
class Game {
 public:
  explicit Game(WineSurface& wine) : wine_(wine) {}

  void Frame(int draws = 1) {
    wine_.Catch();
    for (int i = 0; i < draws; ++i) Draw(false);
  }

  Next Sleep() {
    wine_.Catch();
    const Next next = model_.BeforeSleep(wine_.now_us, wine_.Window());
    if (next == Next::kTouch) Draw(true);
    if (next == Next::kAsk) {
      model_.Asked(wine_.Window());
      wine_.Post();
      ++asks;
    }
    return next;
  }

  // Sleeps until the model's claim can be checked: what it says is out is.
  void SleepAndCheck(const char* where) {
    const Next next = Sleep();
    if (next == Next::kNothing || next == Next::kTouch) {
      EXPECT_FALSE(wine_.ContentIn()) << where;
    }
  }

  int asks = 0;
  std::int64_t draw_us = 100;  // how long a drawing call takes

 private:
  void Draw(bool touch) {
    wine_.Catch();
    const std::uint32_t before = wine_.Tick();
    wine_.Draw(!touch, draw_us);
    model_.Drew(before, wine_.Tick(), wine_.now_us, wine_.Window(), touch);
  }
  WineSurface& wine_;
  SurfaceFlushes model_;
};

// Until the window's thread has waited after the ask and the look after it
// has touched the surface.
void Settle(WineSurface& wine, Game& game) {
  for (int i = 0; i < 10; ++i) {
    wine.now_us += 2'000;
    const Next next = game.Sleep();
    if (next == Next::kTouch || next == Next::kNothing) {
      EXPECT_EQ(game.Sleep(), Next::kNothing);
      return;
    }
  }
  ADD_FAILURE() << "never settled";
}

TEST(SurfaceFlushes, ALevelsFramesFlushThemselves) {
  WineSurface wine;
  Game game(wine);
  game.Frame();
  EXPECT_EQ(game.Sleep(), Next::kAsk);  // nothing is known of the surface yet
  Settle(wine, game);
  game.asks = 0;
  for (int frame = 0; frame < 100; ++frame) {
    wine.now_us += 280'000;
    game.Frame();
    EXPECT_FALSE(wine.ContentIn()) << "frame " << frame << " waits in the surface";
    EXPECT_EQ(game.Sleep(), Next::kTouch) << "frame " << frame;
    EXPECT_EQ(game.Sleep(), Next::kNothing) << "frame " << frame;
  }
  EXPECT_EQ(game.asks, 0);
}

TEST(SurfaceFlushes, WhatIsLeftInIsAskedForAtOnce) {
  struct Case {
    const char* name;
    std::int64_t after_us;  // since the last frame's touch
    int draws;
    bool window_woke;  // the window's thread took a message meanwhile
  };
  const Case cases[] = {
      {"a frame 17 ms after the last", 17'000, 1, false},
      {"a frame of two drawings", 280'000, 2, false},
      {"a frame after the window's thread woke", 280'000, 1, true},
      {"a frame 40 ms after the last, after the window's thread woke", 40'000, 1, true},
  };
  for (const Case& c : cases) {
    WineSurface wine;
    Game game(wine);
    game.Frame();
    game.Sleep();
    Settle(wine, game);
    if (c.window_woke) wine.WindowWorks(wine.now_us + 1'000, wine.now_us + 3'000);
    wine.now_us += c.after_us;
    wine.Catch();
    game.Frame(c.draws);
    EXPECT_TRUE(wine.ContentIn()) << c.name;  // as the case means it
    EXPECT_EQ(game.Sleep(), Next::kAsk) << c.name;
    Settle(wine, game);
    EXPECT_FALSE(wine.ContentIn()) << c.name;
  }
}

// Frames, their drawing's length, window messages and the tick count's
// steps at random: the model
// never takes a frame for out while it waits in the surface.
TEST(SurfaceFlushes, NeverBelievesAFrameOutThatIsNot) {
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  WineSurface wine;
  Game game(wine);
  for (int step = 0; step < 200'000; ++step) {
    switch (pick(0, 5)) {
      case 0:
        wine.now_us += pick(0, 300'000);
        break;
      case 1:
        wine.now_us += pick(0, 20'000);
        break;
      case 2:
        if (!wine.WindowBusy()) wine.WindowWorks(wine.now_us, wine.now_us + pick(10, 3'000));
        break;
      default:
        // Now and then a slow one, over steps of the tick count.
        game.draw_us = pick(0, 3) == 0 ? pick(0, 40'000) : 100;
        game.Frame(pick(1, 3));
        game.SleepAndCheck("after a frame");
        break;
    }
    game.SleepAndCheck("on a look");
  }
}

}  // namespace
}  // namespace pipelink
