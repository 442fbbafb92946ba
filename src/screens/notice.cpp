#include "screens/notice.h"

#include <cstdint>

#include "game/colours.h"
#include "game/game.h"
#include "game/input.h"
#include "game/pauses.h"

namespace pipelink {

namespace {

constexpr int kLeft = 90;
constexpr int kIndent = 115;
constexpr int kAfterKeyMs = 300;

constexpr NoticeLine kNotice[] = {
    {kLeft, 15, "Subject: What it is..."},
    {kLeft, 30, "Date: Mon, 24 Jun 96 04:44"},
    {kLeft, 45, "From: kipp@mossgrove.example"},
    {kLeft, 60, "To: whoever@the.other.end.of.the.pipe.example"},

    {kLeft, 90, "What you are about to play is far from finished. It is"},
    {kLeft, 105, "a first cut, put together over a few long nights, and"},
    {kLeft, 120, "there is a lot more I would like it to do."},

    {kIndent, 135, "Things I still have in mind: a high-score table,"},
    {kLeft, 150, "boards you can save and come back to, pieces that join"},
    {kLeft, 165, "three ways, bonus time for quick solves, a two-player"},
    {kLeft, 180, "mode, proper music instead of speaker clicks, and"},
    {kLeft, 195, "hints that cost a little less."},

    {kIndent, 210, "Whether any of that gets done depends on you. If"},
    {kLeft, 225, "people like this little thing, I will keep at it; if"},
    {kLeft, 240, "nobody does, it stays as it is. Either way I made it"},
    {kLeft, 255, "for the fun of making it, and I have had plenty of"},
    {kLeft, 270, "that already."},

    {kIndent, 285, "If you enjoy it and want more, write and tell me so."},
    {kLeft, 300, "I would love to hear which of the ideas above you"},
    {kLeft, 315, "would pick first, and what else you would like."},

    {kIndent, 330, "No how-to-play screen is included, and on purpose:"},
    {kLeft, 345, "working out the goal is part of the puzzle. Good luck!"},

    {kIndent, 360, "Have fun,"},
    {kLeft, 390, "KipP"},
};

// The letter's lines walk up and down the ramp's four shades, colours 12..15.
struct ShadeStep {
  std::int16_t C = colour::kRamp4;
  bool Falling = true;
  void Step(Game& g) {
    if (Falling) {
      if (--C < colour::kRamp1) {
        C = colour::kRamp2;
        Falling = false;
      }
    } else if (++C > colour::kRamp4) {
      C = colour::kRamp3;
      Falling = true;
    }
    g.Gfx.SetColor(C);
  }
};

}  // namespace

std::span<const NoticeLine> NoticeLines() { return kNotice; }

void ShowNotice(Game& g) {
  do {
    TakeKeyOrGesture(g);
  } while (g.Sys.KeyPressed() || g.Sys.PeekPointer());

  ShadeStep shade;
  int drawn = 0;
  for (const NoticeLine& line : kNotice) {
    if (drawn++ == kNoticeHeaderLines) shade.Step(g);
    shade.Step(g);
    g.Gfx.OutTextXY(line.X, line.Y, line.Text);
  }

  while (!KeyOrPressWaiting(g)) PassWait(g);
  Pause(g, kAfterKeyMs);
}

}  // namespace pipelink
