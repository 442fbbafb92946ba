#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/generator.h"
#include "flow/flow.h"
#include "platform/pc_keys.h"
#include "play/play_loop.h"
#include "rules/hand_board.h"

namespace pipelink {
namespace {

// A board of random size with a hidden path that wanders down row by row,
// scrambled pieces and links of scattered cells, some of them fixed. Built
// upright, then mirrored across the diagonal when transposed.
Board RandomBoard(Rng& rng, bool transposed) {
  const int w = 6 + rng.Random(29), h = 6 + rng.Random(29);
  Board up;
  up.Width = static_cast<std::int16_t>(w);
  up.Height = static_cast<std::int16_t>(h);
  std::vector<CellPos> path;
  int x = 1 + rng.Random(w);
  for (int y = 1; y <= h; ++y) {
    path.push_back({x, y});
    const int to = 1 + rng.Random(w);
    while (x != to) {
      x += to > x ? 1 : -1;
      path.push_back({x, y});
    }
  }
  auto side = [](CellPos from, CellPos to) -> std::uint8_t {
    if (to.Y < from.Y) return North;
    if (to.Y > from.Y) return South;
    return to.X > from.X ? East : West;
  };
  auto kindOf = [](std::uint8_t joins) {
    for (int k = Horizontal; k <= CornerSE; ++k)
      if (kJoins[k] == joins) return static_cast<PieceKind>(k);
    return Wall;
  };
  for (int cx = 1; cx <= w; ++cx)
    for (int cy = 1; cy <= h; ++cy) {
      Cell& c = up.At(cx, cy);
      c.Kind = c.SolutionKind = static_cast<PieceKind>(1 + rng.Random(6));
      c.Shown = true;
      c.LinkId = static_cast<std::int16_t>(rng.Random(20) == 0 ? 0 : 1 + rng.Random(w * h / 3 + 1));
    }
  for (std::size_t i = 0; i < path.size(); ++i) {
    const CellPos p = path[i];
    const std::uint8_t in = i == 0 ? std::uint8_t{North} : side(p, path[i - 1]);
    const CellPos next = i + 1 < path.size() ? path[i + 1] : CellPos{p.X, p.Y + 1};
    Cell& c = up.At(p.X, p.Y);
    c.SolutionKind = kindOf(static_cast<std::uint8_t>(in | side(p, next)));
    c.Kind = c.SolutionKind;
    for (int n = rng.Random(4); n > 0; --n) c.Kind = TurnClockwise(c.Kind);
    c.OnPath = true;
    c.NextX = static_cast<std::int16_t>(next.X);
    c.NextY = static_cast<std::int16_t>(next.Y);
  }
  up.EntryX = static_cast<std::int16_t>(path.front().X);
  up.EntryY = 1;
  up.ExitX = static_cast<std::int16_t>(path.back().X);
  up.ExitY = static_cast<std::int16_t>(h);
  if (!transposed) {
    up.Area = static_cast<std::int16_t>(w * h);
    up.CentreX = static_cast<std::int16_t>(w / 2 + w % 2);
    up.CentreY = static_cast<std::int16_t>(h / 2 + h % 2);
    up.TimeRate = 0.0044;
    return up;
  }
  // Across the diagonal: straights swap, the west-south and north-east
  // corners swap, the other two stay.
  constexpr std::array<PieceKind, 8> kMirror = {Wall,     Vertical, Horizontal, CornerNE,
                                                CornerNW, CornerSW, CornerSE,   Wall};
  Board b;
  b.Transposed = true;
  b.Width = up.Height;
  b.Height = up.Width;
  for (int cx = 0; cx < Board::kCells; ++cx)
    for (int cy = 0; cy < Board::kCells; ++cy) {
      Cell c = up.At(cy, cx);
      c.Kind = kMirror[c.Kind];
      c.SolutionKind = kMirror[c.SolutionKind];
      std::swap(c.NextX, c.NextY);
      b.At(cx, cy) = c;
    }
  b.EntryX = up.EntryY;
  b.EntryY = up.EntryX;
  b.ExitX = up.ExitY;
  b.ExitY = up.ExitX;
  b.Area = static_cast<std::int16_t>(w * h);
  b.CentreX = static_cast<std::int16_t>(b.Width / 2 + b.Width % 2);
  b.CentreY = static_cast<std::int16_t>(b.Height / 2 + b.Height % 2);
  b.TimeRate = 0.0044;
  return b;
}

TEST(RandomBoard, IsSolvedByItsSolution) {
  Rng rng;
  for (int i = 0; i < 20; ++i) {
    auto t = test::MakeGame();
    Board b = RandomBoard(rng, i % 2 == 1);
    b.Transposed = i % 2 == 1;
    for (int x = 1; x <= b.Width; ++x)
      for (int y = 1; y <= b.Height; ++y) b.At(x, y).Kind = b.At(x, y).SolutionKind;
    test::ShowBoard(t->g, b);
    TracePipes(t->g, b);
    EXPECT_TRUE(t->g.Clock.Solved) << i;
  }
}

// What must hold whatever the player types.
void CheckInvariants(const Game& g, const Board& b, std::vector<std::string>& faults) {
  auto fault = [&](const std::string& what) {
    if (faults.size() < 20) faults.push_back(what);
  };
  if (!b.InPlayingArea(g.Cursor.CursorX, g.Cursor.CursorY))
    fault("cursor off the board at " + std::to_string(g.Cursor.CursorX) + "," +
          std::to_string(g.Cursor.CursorY));
  if (!b.InPlayingArea(g.Cursor.PrevCursorX, g.Cursor.PrevCursorY)) fault("previous cursor off the board");
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      const PieceKind k = b.At(x, y).Kind;
      if (k < Horizontal || k > CornerSE) fault("kind " + std::to_string(k) + " in the playing area");
    }
  for (int x = 0; x <= b.Width + 1; ++x)
    if (b.At(x, 0).Kind != Wall || b.At(x, b.Height + 1).Kind != Wall) fault("a border cell changed");
  for (int y = 0; y <= b.Height + 1; ++y)
    if (b.At(0, y).Kind != Wall || b.At(b.Width + 1, y).Kind != Wall) fault("a border cell changed");
  if (g.View.CellSize < 8 || g.View.CellSize > 39) fault("cell size " + std::to_string(g.View.CellSize));
  if (g.View.ScrollX < -(6 * b.Width + 2) || g.View.ScrollX > 6 * b.Width + 2) fault("scroll x");
  if (g.View.ScrollY < -(6 * b.Height + 2) || g.View.ScrollY > 6 * b.Height + 2) fault("scroll y");
  if (g.Clock.TimeLeft < 0 || g.Clock.TimeLeft > 100) fault("time left " + std::to_string(g.Clock.TimeLeft));
}

// Any keystroke at all, half of them commands, the level-ending ones rarer
// so that levels last.
Keystroke RandomKey(Rng& rng) {
  static constexpr char kPlainCommands[] = "fFdDsSaArR-+8246 5wW";
  static constexpr std::uint8_t kExtendedCommands[] = {pc::kF2,   pc::kF4,   pc::kF5,   pc::kF6,
                                                       pc::kF8,   pc::kUp,   pc::kLeft, pc::kRight,
                                                       pc::kDown, pc::kAltD, pc::kAltF};
  if (rng.Random(2) == 0) {
    if (rng.Random(3) == 0)
      return Keystroke::Extended(kExtendedCommands[rng.Random(sizeof kExtendedCommands)]);
    return Keystroke::Plain(static_cast<std::uint8_t>(kPlainCommands[rng.Random(sizeof kPlainCommands - 1)]));
  }
  const bool extended = rng.Random(3) == 0;
  int code = extended ? rng.Random(256) : 1 + rng.Random(255);
  if ((code == pc::kEsc || code == pc::kF1) && rng.Random(10) != 0) code = 'x';
  return extended ? Keystroke::Extended(static_cast<std::uint8_t>(code))
                  : Keystroke::Plain(static_cast<std::uint8_t>(code));
}

TEST(PlayFuzz, RandomKeysOnRandomBoardsKeepTheGameOnTheBoard) {
  Rng rng;
  rng.Seed(20240611);
  std::vector<std::string> faults;
  for (int level = 0; level < 24; ++level) {
    auto t = test::MakeGame(static_cast<std::uint64_t>(level) + 1);
    Game& g = t->g;
    Board& b = g.CurrentBoard;
    g.CurrentBoard.Transposed = rng.Random(2) == 1;
    g.View.PipeInsetPercent = 40;
    if (level % 3 == 0) {
      GenerateLevel(g, b);
      g.View.LevelCellSize = g.View.CellSize;
      PaintPlayBoard(g, b, Reveal::AtOnce);
      DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
    } else {
      b = RandomBoard(rng, g.CurrentBoard.Transposed);
      test::ShowBoard(g, b);
    }
    // Some levels start late in the clock or deep in the overtime.
    switch (rng.Random(4)) {
      case 0:
        g.Clock.TimeLeft = 0.05;
        break;
      case 1:
        g.Clock.TimeLeft = 0;
        g.Clock.Overtime = rng.Random(1000) / 1000.0;
        g.Clock.BlackoutDone = rng.Random(2) == 1;
        break;
      case 2:  // the walls about to meet
        g.Clock.TimeLeft = 0;
        g.Clock.Overtime = 1.0035;
        g.Clock.BlackoutDone = true;
        break;
    }
    std::int64_t ms = 0;
    for (int i = 0; i < 400; ++i) {
      ms += rng.Random(40);
      t->sys.AddKey(ms, RandomKey(rng));
    }
    std::function<void()> check = [&] {
      CheckInvariants(g, b, faults);
      t->sys.At(t->sys.NowMs() + 97, check);
    };
    t->sys.At(1, check);
    try {
      PlayLevel(g, b);
    } catch (const RunEnded&) {
    }
    CheckInvariants(g, b, faults);
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
}  // namespace pipelink
