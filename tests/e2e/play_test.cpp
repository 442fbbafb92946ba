// A new player's first game in the real window: the title, the notice, a
// level played with the keys, Esc, the closing screen. The picture is read
// back at each step and set against the game's own drawing on the headless
// machine; the speaker's output is read from the disk audio driver's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "display/layout.h"
#include "display/panel.h"
#include "e2e/x_session.h"
#include "screens/closing.h"
#include "support/test_support.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

// The game's own picture of something, drawn on the headless machine with
// the level's palette (and its red ramp) loaded.
struct Drawn {
  Drawn() : t(test::MakeGame()) {}
  void Take() { t->g.Gfx.ToRgb(rgb.data()); }
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * Graphics::kWidth + x]; }
  std::uint32_t Entry(int e) const { return t->g.Gfx.EntryRgb(e); }
  std::unique_ptr<test::TestGame> t;
  std::vector<std::uint32_t> rgb = std::vector<std::uint32_t>(Graphics::kWidth * Graphics::kHeight);
};

// Pixels of a rectangle (screen coordinates, inclusive) where the window
// differs from the expected picture.
int Differences(const Shot& s, const Drawn& d, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += !Near(s.Logical(x, y), d.At(x, y));
  return n;
}

// The play area: inside the frame the panel draws around it.
constexpr int kPlayX1 = 9, kPlayY1 = 27, kPlayX2 = 630, kPlayY2 = 443;

// The board's frame: scanning a row in from either side, the outer ring's
// left side shows colour 1 and the inner ring's colour 2; from the right,
// colour 2 then colour 1. Rows through an end pipe look otherwise, so any
// row of a few will do.
bool BoardFrameShown(const Shot& s, const Drawn& d) {
  const std::uint32_t c1 = d.Entry(1), c2 = d.Entry(2);
  for (int y = 60; y <= 420; y += 15) {
    int left = kPlayX1;
    while (left < kPlayX2 && s.Logical(left, y) == 0) ++left;
    int right = kPlayX2;
    while (right > left && s.Logical(right, y) == 0) --right;
    if (right - left < 40) continue;
    if (Near(s.Logical(left, y), c1) && Near(s.Logical(left + 3, y), c2) && Near(s.Logical(right, y), c2) &&
        Near(s.Logical(right - 3, y), c1))
      return true;
  }
  return false;
}

int NonBlackInPlayArea(const Shot& s) {
  int n = 0;
  for (int y = kPlayY1; y <= kPlayY2; y += 3)
    for (int x = kPlayX1; x <= kPlayX2; x += 3) n += s.Logical(x, y) != 0;
  return n;
}

// Pixels of the time bar's middle row in the bar's own shades.
int TimeBarLength(const Shot& s, const Drawn& d, int row) {
  int n = 0;
  for (int x = 9; x <= 631; ++x) {
    const std::uint32_t c = s.Logical(x, row);
    for (int e = 12; e <= 15; ++e) n += Near(c, d.Entry(e));
  }
  return n;
}

// Runs of sound in the speaker's output: [start, end) sample indexes.
std::vector<std::pair<std::size_t, std::size_t>> Tones(const std::vector<std::int16_t>& s) {
  std::vector<std::pair<std::size_t, std::size_t>> tones;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && s[end] != 0) ++end;
    tones.push_back({i, end});
    i = end;
  }
  return tones;
}

// Stretches of one sign inside a tone; all but the last are half-periods.
std::vector<std::size_t> HalfWaves(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<std::size_t> runs;
  std::size_t start = from;
  for (std::size_t i = from + 1; i <= to; ++i)
    if (i == to || (s[i] > 0) != (s[start] > 0)) {
      runs.push_back(i - start);
      start = i;
    }
  return runs;
}

// Smaller screen, scale 1: a window read back in a few milliseconds, quick
// enough to catch a message that shows for 200 ms.
class PlayTest : public WindowTest {
 protected:
  std::string Screen() const override { return "1024x768x24"; }
};

TEST_F(PlayTest, ANewPlayersFirstGame) {
  Drawn level;  // the panel as the level shows it
  DrawPanel(level.t->g, PanelDraw::Whole);
  level.Take();

  StartGame();
  const auto started = Clock::now();
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window: " << Describe(game_->Wait(0s));
  // The start-up second comes before the window.
  EXPECT_GE(Clock::now() - started, 900ms);
  auto shot = Look(win);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Place(), (PixelRect{0, 0, 640, 480}));

  // The title: no panel while it runs; a key ends it once its last loop
  // starts (about 11 s in), then the panel and the notice come.
  std::this_thread::sleep_for(2s);
  shot = Look(win);
  ASSERT_TRUE(shot);
  EXPECT_FALSE(PanelShown(*shot));
  shot = ToTheNotice(win);
  ASSERT_TRUE(shot) << "the notice never showed; game " << Describe(game_->Wait(0s));
  // The notice waits for its key; it is not a level.
  std::this_thread::sleep_for(1500ms);
  shot = Look(win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(PanelShown(*shot));
  EXPECT_FALSE(BoardFrameShown(*shot, level));
  EXPECT_GT(NonBlackInPlayArea(*shot), 200);

  // A key: dissolve, then the level's paced reveal.
  Key(win, "Return");
  shot = LookUntil(
      win, 30s, [&](const Shot& s) { return BoardFrameShown(s, level); }, [] {});
  ASSERT_TRUE(shot) << "no board came; game " << Describe(game_->Wait(0s));
  // Past the reveal (keys typed during it are dropped).
  std::this_thread::sleep_for(3500ms);
  shot = Look(win);
  ASSERT_TRUE(shot);

  // The panel and the key legend exactly as the game draws them.
  EXPECT_EQ(Differences(*shot, level, 0, 446, 639, 479), 0) << "the key legend";
  // Below the time bar, which has moved on from where a full clock draws it.
  EXPECT_EQ(Differences(*shot, level, 0, 24, 7, 479), 0) << "the left strip";
  EXPECT_EQ(Differences(*shot, level, 633, 24, 639, 479), 0) << "the right strip";
  int labels = 0, names = 0;  // the legend's two colours, each where the game puts it
  for (int y = 446; y <= 479; ++y)
    for (int x = 0; x <= 639; ++x) {
      labels += level.At(x, y) == level.Entry(56) && Near(shot->Logical(x, y), level.Entry(56));
      names += level.At(x, y) == level.Entry(7) && Near(shot->Logical(x, y), level.Entry(7));
    }
  EXPECT_GT(labels, 300);
  EXPECT_GT(names, 300);
  EXPECT_TRUE(BoardFrameShown(*shot, level));

  // The time bar shrinks as the clock runs.
  const int row = (level.t->g.Layout.TimeBarTop + level.t->g.Layout.TimeBarBottom) / 2;
  const int bar_before = TimeBarLength(*shot, level, row);
  EXPECT_GT(bar_before, 500);
  std::this_thread::sleep_for(3s);
  shot = Look(win);
  ASSERT_TRUE(shot);
  const int bar_after = TimeBarLength(*shot, level, row);
  EXPECT_LT(bar_after, bar_before);
  EXPECT_GT(bar_after, bar_before - 40);

  // F8: "Sound ON" stands in the time-bar box for a fifth of a second.
  Drawn message;
  DrawPanel(message.t->g, PanelDraw::Whole);
  ShowMessage(message.t->g, "Sound ON", 5);
  message.Take();
  const auto& m = message.t->g;
  // Sound is off until now, so no sound device has been open: the disk
  // driver has not made its file.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/audio.raw")) << "a sound device open before F8";
  // A read-back on a loaded machine can miss so short a message; then sound
  // goes off and on again (F8 twice), which shows "Sound ON" once more.
  bool seen = false;
  for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
    if (attempt == 0) {
      Key(win, "F8");
    } else {
      Keys(win, {"F8", "F8"});
    }
    const auto pressed = Clock::now();
    while (!seen && Clock::now() - pressed < 2s) {
      shot = Look(win);
      seen = shot && Differences(*shot, message, m.Layout.TimeBarLeft + 1, m.Layout.TimeBarTop + 1,
                                 m.Layout.TimeBarRight - 1, m.Layout.TimeBarBottom - 1) == 0;
    }
  }
  EXPECT_TRUE(seen) << "\"Sound ON\" never showed";
  std::this_thread::sleep_for(500ms);

  // F turns the link under the cursor (and clicks); the arrows move the
  // cursor. A fixed link refuses with a buzz instead, so try a few cells.
  const auto before_turns = Look(win);
  ASSERT_TRUE(before_turns);
  Keys(win, {"f", "Right", "f", "Down", "f", "Left", "f", "KP_Up", "Up", "f"});
  std::this_thread::sleep_for(1s);
  const auto turned = Look(win);
  ASSERT_TRUE(turned);
  EXPECT_GT(Differences(*turned, level, kPlayX1, kPlayY1, kPlayX2, kPlayY2), 0);
  {
    int changed = 0;
    for (int y = kPlayY1; y <= kPlayY2; ++y)
      for (int x = kPlayX1; x <= kPlayX2; ++x)
        changed += turned->Logical(x, y) != before_turns->Logical(x, y);
    EXPECT_GT(changed, 20) << "neither the cursor nor a link changed";
  }

  // + zooms in (the picture changes), W brings back the whole view as it was.
  Key(win, "plus");
  shot = LookUntil(
      win, 10s,
      [&](const Shot& s) {
        for (int y = kPlayY1; y <= kPlayY2; y += 2)
          for (int x = kPlayX1; x <= kPlayX2; x += 2)
            if (s.Logical(x, y) != turned->Logical(x, y)) return true;
        return false;
      },
      [] {});
  EXPECT_TRUE(shot) << "+ did not zoom";
  std::this_thread::sleep_for(3s);  // a paced repaint
  Key(win, "w");
  shot = LookUntil(
      win, 10s,
      [&](const Shot& s) {
        for (int y = kPlayY1; y <= kPlayY2; ++y)
          for (int x = kPlayX1; x <= kPlayX2; ++x)
            if (s.Logical(x, y) != turned->Logical(x, y)) return false;
        return true;
      },
      [] {});
  EXPECT_TRUE(shot) << "W did not bring back the whole view";

  // Esc: the closing screen, with its lines as the game draws them.
  Drawn closing;
  ResetPlayArea(closing.t->g);
  UsePlayViewport(closing.t->g);
  for (const ClosingText& line : ClosingTexts()) ClosingLine(closing.t->g, line);
  closing.Take();
  auto ClosingShown = [&](const Shot& s) {
    int text = 0, matched = 0;
    for (int y = kPlayY1; y <= kPlayY2; ++y)
      for (int x = kPlayX1; x <= kPlayX2; ++x) {
        if (closing.At(x, y) == 0) continue;
        ++text;
        matched += Near(s.Logical(x, y), closing.At(x, y));
      }
    return text > 0 && matched * 10 >= text * 9;  // the closing walk may cross a few
  };
  Key(win, "Escape");
  shot = LookUntil(win, 20s, ClosingShown, [] {});
  ASSERT_TRUE(shot) << "no closing screen; game " << Describe(game_->Wait(0s));
  Key(win, "space");
  const auto status = game_->Wait(10s);
  EXPECT_TRUE(ExitedWithZero(status)) << Describe(status);
  EXPECT_TRUE(game_->GroupGone());
  EXPECT_EQ(GameStdout(), "");
  EXPECT_EQ(GameStderr(), "");

  // The speaker, its file begun when F8 opened the device: 400 Hz clicks of
  // 4 ms (176 samples) and perhaps a refusal's 25 ms buzz at 100 Hz.
  const auto s = Played();
  const auto tones = Tones(s);
  ASSERT_FALSE(tones.empty()) << "nothing sounded";
  EXPECT_LE(tones.size(), 5u);
  int clicks = 0;
  for (auto [from, to] : tones) {
    const std::size_t len = to - from;
    const auto halves = HalfWaves(s, from, to);
    const bool click = len >= 175 && len <= 177;
    const bool buzz = len >= 1101 && len <= 1104;
    EXPECT_TRUE(click || buzz) << "a tone of " << len << " samples";
    const double half = click ? 44100.0 / 400 / 2 : 44100.0 / 100 / 2;
    for (std::size_t i = 0; i + 1 < halves.size(); ++i) EXPECT_NEAR(halves[i], half, 1.0) << len;
    EXPECT_GT(s[from], 0);
    for (std::size_t i = from; i < to; ++i) ASSERT_EQ(std::abs(s[i]), 6000) << i;
    clicks += click;
  }
  EXPECT_GE(clicks, 1) << "no link turned";
}

}  // namespace
}  // namespace pipelink::e2e
