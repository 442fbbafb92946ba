#include "rules/clock.h"

#include <algorithm>
#include <cstdlib>

#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/pauses.h"
#include "platform/numeric.h"
#include "rules/trace.h"

namespace pipelink {

namespace {

// Overtime grows this many times slower than the clock runs down: reaching 1
// takes 4.44 times the ticks of the full clock.
constexpr double kOvertimeSlowdown = 444;
// The level is lost once Overtime passes this, just after the walls have met.
constexpr double kOvertimeLimit = 1.004;
// The closing walls start from the play area's edges after a layout reset,
// except the right one, which starts two pixels further in.
constexpr int kWallsStartRight = 630;

// A right hint pays time back, a wrong one costs time; in overtime they scale
// the overtime instead, a wrong one raising it at most to 1.
constexpr double kRightHintTime = 1.24, kWrongHintTime = 0.54;
constexpr double kRightHintOvertime = 0.84, kWrongHintOvertime = 1.54;
constexpr double kWrongHintOvertimeCap = 1.0;

// PipeInsetPercent follows the clock: thin pipes at full time, wide ones when
// it is spent.
constexpr int kInsetAtFullTime = 45, kInsetWhenSpent = 17;

// The time is spent: the board goes dark, and the pipe of a piece shows only
// while it is lit or belongs to the cursor's link.
void Blackout(Game& g, Board& b) {
  g.Clock.Overtime = 0.0;
  g.Clock.BlackoutDone = true;
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) b.At(x, y).Shown = false;
  Pause(g, kBeforeSlowRepaintMs);
  PaintPlayBoard(g, b, Reveal::Paced);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  Pause(g, kAfterSlowRepaintMs);
}

struct Walls {
  int Top, Bottom, Left, Right;
};

// Each wall moves in by Overtime times half the screen, so they meet when
// Overtime is about 1. Kept as the game has it: just before the loss they
// pass each other, and the reversed play viewport clips everything away.
Walls WallsAt(const Game& g, double overtime) {
  const int maxX = g.Gfx.GetMaxX(), maxY = g.Gfx.GetMaxY();
  const int halfWidth = maxX / 2, halfHeight = maxY / 2;  // 319 and 239
  const int inY = Round(halfHeight * overtime);
  const int inX = Round(halfWidth * overtime);
  return {std::max(inY, kPlayTop), std::min(maxY - inY, kPlayBottom), std::max(inX, kPlayLeft),
          std::min(maxX - inX, kWallsStartRight)};
}

int PipeInsetAt(double timeLeft) {
  return Round(timeLeft * (kInsetAtFullTime - kInsetWhenSpent) / kFullTimeLeft) + kInsetWhenSpent;
}

void MoveWalls(Game& g, Board& b) {
  g.Clock.PrevPlayLeft = g.Layout.PlayLeft;
  g.Clock.PrevPlayTop = g.Layout.PlayTop;
  const Walls w = WallsAt(g, g.Clock.Overtime);
  g.Layout.PlayTop = I16(w.Top);
  g.Layout.PlayBottom = I16(w.Bottom);
  g.Layout.PlayLeft = I16(w.Left);
  g.Layout.PlayRight = I16(w.Right);
  // Only the left and top walls' moves are drawn.
  if (g.Layout.PlayLeft == g.Clock.PrevPlayLeft && g.Layout.PlayTop == g.Clock.PrevPlayTop) return;

  DrawPanel(g, PanelDraw::AfterWallsMoved);
  // The origin is relative to the play viewport: the board stays put on the
  // screen while the walls run over it.
  g.View.BoardOriginX = I16(g.View.BoardOriginX - std::abs(g.Layout.PlayLeft - g.Clock.PrevPlayLeft));
  g.View.BoardOriginY = I16(g.View.BoardOriginY - std::abs(g.Layout.PlayTop - g.Clock.PrevPlayTop));
  if (g.Layout.PlayLeft < g.Clock.PrevPlayLeft || g.Layout.PlayTop < g.Clock.PrevPlayTop) {
    // A hint or F6 lowered Overtime and the walls went back out.
    UsePlayViewport(g);
    g.Gfx.ClearViewPort();
    FitBoardView(g, b, CellSizeChoice::Fit);
    PaintPlayBoard(g, b, Reveal::AtOnce);
    DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  }
  g.Clock.PrevPlayLeft = g.Layout.PlayLeft;
  g.Clock.PrevPlayTop = g.Layout.PlayTop;
}

// The hint cell of "a" and "A": the first cell along the hidden path from
// (x, y) that still belongs to a link. None when every cell up to the exit is
// fixed: the walk would run onto the wall beyond the exit.
bool WalkToLinkedCell(const Board& b, int& x, int& y) {
  while (b.InPlayingArea(x, y)) {
    const Cell& c = b.At(x, y);
    if (c.LinkId > 0) return true;
    x = c.NextX;
    y = c.NextY;
  }
  return false;
}

}  // namespace

void ClockTick(Game& g, Board& b) {
  if (g.Clock.TimeLeft != 0) {
    g.Clock.TimeLeft = std::max(g.Clock.TimeLeft - b.TimeRate, 0.0);
    EraseSpentTime(g);
    UpdatePipeInset(g, b);
    g.Clock.PictureAtTick = g.Gfx.Generation();
    return;
  }

  // The strip from the screen's border to the time-bar box.
  UseScreenViewport(g);
  g.Gfx.SetFillStyle(1, colour::kPanel);
  g.Gfx.Bar(g.Layout.TimeBarLeft, g.Layout.TimeBarTop - 1, 4, g.Layout.TimeBarBottom);
  UsePlayViewport(g);
  g.Clock.TimeLeft = 0.0;
  if (!g.Clock.BlackoutDone) Blackout(g, b);
  g.Clock.Overtime += b.TimeRate / kOvertimeSlowdown;
  if (g.Clock.Overtime > kOvertimeLimit) g.Clock.LevelLost = true;
  MoveWalls(g, b);
  g.Clock.PictureAtTick = g.Gfx.Generation();
}

int TicksUnseen(const Game& g, const Board& b, int most) {
  // Something drew since the last tick, over the time bar perhaps: the
  // next tick may draw it again.
  if (g.Gfx.Generation() != g.Clock.PictureAtTick) return 0;
  if (g.Clock.TimeLeft != 0) {
    double left = g.Clock.TimeLeft;
    for (int n = 0; n < most; ++n) {
      const double next = std::max(left - b.TimeRate, 0.0);
      if (next == 0 || !SameTimeBar(g, next, g.Clock.TimeLeft) ||
          PipeInsetAt(next) != g.View.PipeInsetPercent)
        return n;
      left = next;
    }
    return most;
  }
  // The first tick of the overtime draws, and so does the blackout.
  if (!g.Clock.BlackoutDone || g.Clock.Overtime == 0) return 0;
  double overtime = g.Clock.Overtime;
  for (int n = 0; n < most; ++n) {
    overtime += b.TimeRate / kOvertimeSlowdown;
    const Walls w = WallsAt(g, overtime);
    if (overtime > kOvertimeLimit || w.Left != g.Layout.PlayLeft || w.Top != g.Layout.PlayTop) return n;
  }
  return most;
}

void UpdatePipeInset(Game& g, Board& b) {
  const int w = PipeInsetAt(g.Clock.TimeLeft);
  if (w == g.View.PipeInsetPercent) return;
  g.View.PipeInsetPercent = static_cast<std::int8_t>(w);
  const std::int16_t near = g.View.ChannelNear;
  UpdateChannelEdges(g);
  if (g.View.ChannelNear == near) return;
  PaintPlayBoard(g, b, Reveal::AtOnce);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

void GiveHint(Game& g, Board& b, HintKind kind) {
  int hx = g.Cursor.CursorX, hy = g.Cursor.CursorY;
  if (kind == HintKind::FromCursor && !b.At(hx, hy).OnPath) return;
  if (kind == HintKind::FromEntry) {
    hx = b.EntryX;
    hy = b.EntryY;
  }
  if (kind != HintKind::AtCursor && !WalkToLinkedCell(b, hx, hy)) return;

  Cell& hint = b.At(hx, hy);
  const std::int16_t link = hint.LinkId;
  ++g.Tally.HintsUsed;
  if (hint.Kind == hint.SolutionKind) {
    if (g.Clock.TimeLeft == 0) {
      g.Clock.Overtime *= kRightHintOvertime;
    } else {
      g.Clock.TimeLeft = std::min(g.Clock.TimeLeft * kRightHintTime, kFullTimeLeft);
      DrawTimeBar(g);
    }
  } else {
    if (g.Clock.TimeLeft == 0) {
      g.Clock.Overtime = std::min(g.Clock.Overtime * kWrongHintOvertime, kWrongHintOvertimeCap);
    } else {
      g.Clock.TimeLeft *= kWrongHintTime;
    }
    // The cursor moves on along the path, but never off the playing area: a
    // wrong hint on the exit cell leaves it there.
    if (kind != HintKind::AtCursor) {
      g.Cursor.CursorX = I16(hx);
      g.Cursor.CursorY = I16(hy);
      if (b.InPlayingArea(hint.NextX, hint.NextY)) {
        g.Cursor.CursorX = hint.NextX;
        g.Cursor.CursorY = hint.NextY;
      }
    }
    PaintPlayBoard(g, b, Reveal::AtOnce);
    DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Plain);
    hint.Kind = hint.SolutionKind;
  }
  hint.LinkId = 0;
  DrawCell(g, b, hx, hy);
  // Every cell that shared the hint cell's link goes dark.
  // Kept as the game has it: "r" on a fixed cell counts as a right hint, and
  // hides the pipes of every fixed cell.
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      Cell& c = b.At(x, y);
      if (c.LinkId != link) continue;
      c.Shown = false;
      DrawCell(g, b, x, y);
    }
  TracePipes(g, b);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  EraseSpentTime(g);
  UpdatePipeInset(g, b);
}

}  // namespace pipelink
