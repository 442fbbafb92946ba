// Mouse and touch in play: each gesture against the keys it stands for, on
// two games side by side, compared by what they show, the board, the
// cursor, the view and the sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "display/layout.h"
#include "game/palette.h"
#include "platform/pc_keys.h"
#include "play/play_loop.h"
#include "rules/hand_board.h"

namespace pipelink {
namespace {

using K = PointerCommand::Kind;

// A 4x4 board whose hidden path runs down column 2, the entry (where the
// cursor starts) linked with the corner at (4,4), the cell (3,3) fixed. Cell
// size 34: cell (x,y) is screen 251 + 34 (x - 1) across, 166 + 34 (y - 1) down.
Board FourByFour() {
  Board b = test::BoardFromRows({"-|--", "-|--", "-|--", "-|-r"});
  test::LayPath(b, {{2, 1}, {2, 2}, {2, 3}, {2, 4}});
  b.At(2, 1).Kind = Horizontal;
  b.At(2, 3).Kind = Horizontal;
  b.At(4, 4).LinkId = b.At(2, 1).LinkId;
  b.At(3, 3).LinkId = 0;
  return b;
}

// A gesture on a cell (at its middle, or at an offset from its top-left
// pixel), at a screen pixel, or a drag by so many pixels from the board's
// middle.
struct Gesture {
  K kind;
  int cellX = 0, cellY = 0;
  int dx = 0, dy = 0;  // a drag's length; on a cell, the offset
  bool offset = false;
  int px = -1, py = -1;
};
Gesture On(K k, int x, int y) { return {k, x, y}; }
Gesture OnPixelOf(K k, int x, int y, int dx, int dy) { return {k, x, y, dx, dy, true}; }
Gesture AtPixel(K k, int px, int py) { return {k, 0, 0, 0, 0, false, px, py}; }
Gesture Drag(int dx, int dy) { return {K::Drag, 0, 0, dx, dy}; }
Gesture Step(K k) { return {k}; }

PointerCommand Resolve(const Game& g, const Gesture& s) {
  const test::ScreenRect r = test::CellOnScreen(g, s.cellX, s.cellY);
  switch (s.kind) {
    case K::WheelUp:
    case K::WheelDown:
    case K::PinchIn:
    case K::PinchOut:
      return PointerCommand::Step(s.kind);
    case K::Drag:
      return PointerCommand::DragStretch(320, 235, 320 + s.dx, 235 + s.dy, true);
    default:
      if (s.px >= 0) return PointerCommand::At(s.kind, s.px, s.py);
      if (s.offset) return PointerCommand::At(s.kind, r.x1 + s.dx, r.y1 + s.dy);
      return PointerCommand::At(s.kind, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
  }
}

struct GestureCase {
  const char* name;
  std::vector<Gesture> gestures;
  std::vector<Keystroke> keys;  // what the gestures stand for
  std::function<void(Game&, Board&)> setup;
  // What the gestures must have done, so that a case cannot pass by doing
  // nothing on both sides.
  std::function<void(const Game&, const Board&)> check;
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

Keystroke P(char c) { return Keystroke::Plain(static_cast<std::uint8_t>(c)); }
Keystroke X(std::uint8_t code) { return Keystroke::Extended(code); }
const Keystroke kRight = X(pc::kRight), kLeft = X(pc::kLeft), kDown = X(pc::kDown);

struct Seen {
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> kinds;
  int cursorX, cursorY;
  int cellSize, scrollX, scrollY;
  std::vector<std::pair<int, std::int64_t>> tones;  // hz and how long
};

Seen Play(const GestureCase& c, bool gestures) {
  auto t = test::MakeGame();
  Game& g = t->g;
  Board& b = g.CurrentBoard;
  b = FourByFour();
  test::ShowBoard(g, b);
  g.Sound.SoundOn = true;
  if (c.setup) c.setup(g, b);
  std::int64_t ms = 100;
  if (gestures) {
    for (const Gesture& s : c.gestures) t->sys.AddPointer(ms += 20, Resolve(g, s));
  } else {
    for (const Keystroke& k : c.keys) t->sys.AddKey(ms += 20, k);
  }
  t->sys.AddPlainKey(1000, pc::kEsc);
  PlayLevel(g, b);
  if (gestures && c.check) c.check(g, b);
  Seen s{{g.Gfx.Pixels(), g.Gfx.Pixels() + 640 * 480},
         test::RowsOf(b),
         g.Cursor.CursorX,
         g.Cursor.CursorY,
         g.View.CellSize,
         g.View.ScrollX,
         g.View.ScrollY,
         {}};
  const auto& tones = t->sys.Tones();
  for (std::size_t i = 0; i + 1 < tones.size(); i += 2)
    s.tones.emplace_back(tones[i].hz, tones[i + 1].ms - tones[i].ms);
  return s;
}

auto CursorOn(int x, int y) {
  return [x, y](const Game& g, const Board&) {
    EXPECT_EQ(g.Cursor.CursorX, x);
    EXPECT_EQ(g.Cursor.CursorY, y);
  };
}
auto Turned(int x, int y, PieceKind k) {
  return [x, y, k](const Game&, const Board& b) { EXPECT_EQ(b.At(x, y).Kind, k); };
}
auto SizeIs(int size) {
  return [size](const Game& g, const Board&) { EXPECT_EQ(g.View.CellSize, size); };
}
auto ScrollIs(int x, int y) {
  return [x, y](const Game& g, const Board&) {
    EXPECT_EQ(g.View.ScrollX, x);
    EXPECT_EQ(g.View.ScrollY, y);
  };
}
auto Cell(int size) {
  return [size](Game& g, Board& b) {
    g.View.CellSize = static_cast<std::int16_t>(size);
    FitBoardView(g, b, CellSizeChoice::Keep);
  };
}
auto Scrolled(int x, int y) {
  return [x, y](Game& g, Board& b) {
    g.View.ScrollX = static_cast<std::int16_t>(x);
    g.View.ScrollY = static_cast<std::int16_t>(y);
    FitBoardView(g, b, CellSizeChoice::Keep);
  };
}
auto CursorAt(int x, int y) {
  return [x, y](Game& g, Board& b) {
    DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Plain);
    g.Cursor.CursorX = static_cast<std::int16_t>(x);
    g.Cursor.CursorY = static_cast<std::int16_t>(y);
    DrawCursorLink(g, b, x, y, CursorLook::Highlighted);
  };
}

// The cursor starts on (2,1). Cell size 34, scroll steps of 68 pixels.
const GestureCase kCases[] = {
    // The mouse: to the cell as the arrows go, then the turn.
    {"ClickOnAnotherLink",
     {On(K::Click, 4, 3)},
     {kRight, kRight, kDown, kDown, P('f')},
     nullptr,
     Turned(4, 3, Vertical)},
    {"RightClick", {On(K::RightClick, 1, 2)}, {kLeft, kDown, P('d')}, nullptr, Turned(1, 2, Vertical)},
    // A corner shows the way it turned: a straight looks the same either way.
    {"RightClickOnACornerTurnsItAnticlockwise",
     {On(K::RightClick, 4, 4)},
     {kRight, kRight, kDown, kDown, kDown, P('d')},
     nullptr,
     [](const Game& g, const Board& b) {
       Turned(4, 4, CornerNE)(g, b);
       Turned(2, 1, Vertical)(g, b);
     }},
    {"MiddleClick", {On(K::MiddleClick, 1, 2)}, {kLeft, kDown, P('s')}, nullptr, Turned(1, 2, Horizontal)},
    {"ClickOnTheCursor", {On(K::Click, 2, 1)}, {P('f')}, nullptr, Turned(4, 4, CornerSW)},
    {"ClickOnTheLinksOtherCell",
     {On(K::Click, 4, 4)},
     {kRight, kRight, kDown, kDown, kDown, P('f')},
     nullptr,
     Turned(2, 1, Vertical)},
    {"ClickOnTheCellsEdgePixels",
     {OnPixelOf(K::Click, 3, 2, 0, 0), OnPixelOf(K::Click, 1, 3, 33, 33)},
     {kRight, kDown, P('f'), kLeft, kLeft, kDown, P('f')},
     nullptr,
     [](const Game& g, const Board& b) {
       Turned(3, 2, Vertical)(g, b);
       Turned(1, 3, Vertical)(g, b);
     }},
    // The buzz of F on a fixed cell, short; of D and S, long.
    {"ClickOnAFixedCellBuzzes",
     {On(K::Click, 3, 3)},
     {kRight, kDown, kDown, P('f')},
     nullptr,
     CursorOn(3, 3)},
    {"RightClickOnAFixedCellBuzzesLong",
     {On(K::RightClick, 3, 3)},
     {kRight, kDown, kDown, P('d')},
     nullptr,
     CursorOn(3, 3)},
    {"ClickOffTheBoard",
     {AtPixel(K::Click, 250, 200), AtPixel(K::Click, 320, 100), AtPixel(K::Click, 320, 460),
      AtPixel(K::RightClick, 5, 5), AtPixel(K::Click, 639, 479)},
     {},
     nullptr,
     CursorOn(2, 1)},
    {"WheelZooms",
     {Step(K::WheelDown), Step(K::WheelDown), Step(K::WheelUp)},
     {P('-'), P('-'), P('+')},
     nullptr,
     SizeIs(30)},
    {"WheelUpPastTheLargestSize", {Step(K::WheelUp)}, {P('+')}, Cell(35), SizeIs(35)},
    {"WheelDownPastTheSmallest", {Step(K::WheelDown)}, {P('-')}, Cell(8), SizeIs(8)},
    // Touch: a tap elsewhere only moves the cursor; on the cursor's link it
    // turns the link, as does a long press the other way.
    {"TapOnAnotherLinkMoves", {On(K::Tap, 3, 2)}, {kRight, kDown}, nullptr, Turned(3, 2, Horizontal)},
    {"TapTwiceTurns",
     {On(K::Tap, 3, 2), On(K::Tap, 3, 2)},
     {kRight, kDown, P('f')},
     nullptr,
     Turned(3, 2, Vertical)},
    {"TapOnTheCursor", {On(K::Tap, 2, 1)}, {P('f')}, nullptr, Turned(2, 1, Vertical)},
    {"TapOnTheLinksOtherCellTurns",
     {On(K::Tap, 4, 4)},
     {kRight, kRight, kDown, kDown, kDown, P('f')},
     nullptr,
     Turned(2, 1, Vertical)},
    {"LongPressOnAnotherLinkMoves", {On(K::LongPress, 1, 3)}, {kLeft, kDown, kDown}, nullptr, CursorOn(1, 3)},
    {"LongPressOnTheLinkTurnsBack", {On(K::LongPress, 2, 1)}, {P('d')}, nullptr, Turned(4, 4, CornerNE)},
    {"TapOnAFixedCellOnlyMoves", {On(K::Tap, 3, 3)}, {kRight, kDown, kDown}, nullptr, CursorOn(3, 3)},
    // Two fixed cells share no link.
    {"TapFromAFixedCellToAnother",
     {On(K::Tap, 1, 1)},
     {kLeft, kLeft, X(pc::kUp), X(pc::kUp)},
     [](Game& g, Board& b) {
       b.At(1, 1).LinkId = 0;
       CursorAt(3, 3)(g, b);
     },
     CursorOn(1, 1)},
    {"TapOnTheFixedCursorBuzzes", {On(K::Tap, 3, 3)}, {P('f')}, CursorAt(3, 3), CursorOn(3, 3)},
    {"TapOffTheBoard", {AtPixel(K::Tap, 100, 100)}, {}, nullptr, CursorOn(2, 1)},
    {"PinchZooms",
     {Step(K::PinchIn), Step(K::PinchOut), Step(K::PinchOut)},
     {P('-'), P('+'), P('+')},
     nullptr,
     SizeIs(39)},
    // Drags: two cells a step, the way the board was dragged.
    {"DragRightTwoCells", {Drag(68, 0)}, {P('4')}, nullptr, ScrollIs(2, 0)},
    {"DragShortOfTwoCells", {Drag(67, 30)}, {}, nullptr, ScrollIs(0, 0)},
    {"DragLeftFiveCells", {Drag(-170, 0)}, {P('6'), P('6')}, nullptr, ScrollIs(-4, 0)},
    {"DragDown", {Drag(0, 68)}, {P('8')}, nullptr, ScrollIs(0, 2)},
    {"DragUp", {Drag(5, -140)}, {P('2'), P('2')}, nullptr, ScrollIs(0, -4)},
    {"DragTheLongerWayFirst",
     {Drag(-140, 210)},
     {P('8'), P('8'), P('6'), P('8'), P('6')},
     nullptr,
     ScrollIs(-4, 6)},
    {"DragPastTheScrollLimit", {Drag(140, 0)}, {P('4'), P('4')}, Scrolled(24, 0), ScrollIs(26, 0)},
    {"EachDragStartsAfresh", {Drag(50, 0), Drag(50, 0)}, {}, nullptr, ScrollIs(0, 0)},
    {"DragAtAZoomedSize", {Drag(0, 160)}, {P('8'), P('8')}, Cell(39), ScrollIs(0, 4)},
};

class GesturesInPlay : public ::testing::TestWithParam<GestureCase> {};
TEST_P(GesturesInPlay, AsTheKeysTheyStandFor) {
  const GestureCase& c = GetParam();
  const Seen byGesture = Play(c, true), byKeys = Play(c, false);
  EXPECT_EQ(byGesture.kinds, byKeys.kinds);
  EXPECT_EQ(byGesture.cursorX, byKeys.cursorX);
  EXPECT_EQ(byGesture.cursorY, byKeys.cursorY);
  EXPECT_EQ(byGesture.cellSize, byKeys.cellSize);
  EXPECT_EQ(byGesture.scrollX, byKeys.scrollX);
  EXPECT_EQ(byGesture.scrollY, byKeys.scrollY);
  EXPECT_EQ(byGesture.tones, byKeys.tones);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < byGesture.pixels.size(); ++i) differ += byGesture.pixels[i] != byKeys.pixels[i];
  EXPECT_EQ(differ, 0u) << "pixels that differ";
}
INSTANTIATE_TEST_SUITE_P(Table, GesturesInPlay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointerLevel : ::testing::Test {
  std::unique_ptr<test::TestGame> t = test::MakeGame();
  Game& g = t->g;
  HeadlessPlatform& sys = t->sys;
  Board& b = g.CurrentBoard;
  void SetUp() override {
    b = FourByFour();
    test::ShowBoard(g, b);
  }
  PointerCommand OnCell(K k, int x, int y) {
    const test::ScreenRect r = test::CellOnScreen(g, x, y);
    return PointerCommand::At(k, r.x1 + 5, r.y1 + 5);
  }
};

TEST_F(PointerLevel, OneCommandAPassKeysFirst) {
  sys.AddPointer(100, OnCell(K::Click, 1, 1));
  sys.AddPlainKey(100, 'f');
  sys.AddPointer(100, PointerCommand::DragStretch(300, 300, 300 + 3 * 68, 300, true));
  std::vector<std::vector<int>> seen;  // cursor x, the entry's kind, scroll x after each pass
  for (std::int64_t ms = 101; ms <= 141; ms += 8)
    sys.At(ms, [&] { seen.push_back({g.Cursor.CursorX, b.At(2, 1).Kind, g.View.ScrollX}); });
  sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(g, b);
  const int h = Horizontal, v = Vertical;
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{
                      {2, h, 0},  // nothing read yet
                      {2, v, 0},  // the key
                      {1, v, 0},  // the click
                      {1, v, 2},  // the drag's first step
                      {1, v, 4},
                      {1, v, 6},
                  }));
}

TEST_F(PointerLevel, GesturesMadeBeforeTheLevelAreDropped) {
  for (int i = 0; i < 5; ++i) sys.AddPointer(0, OnCell(K::Click, 2, 1));
  sys.AddPointer(0, PointerCommand::DragStretch(300, 300, 600, 300, true));
  sys.AddPlainKey(200, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_EQ(b.At(2, 1).Kind, Horizontal);
  EXPECT_EQ(g.View.ScrollX, 0);
  EXPECT_TRUE(sys.Pointers().Empty());
}

TEST_F(PointerLevel, TheDragLeftOverDoesNotOutliveTheLevel) {
  sys.AddPointer(100, PointerCommand::DragStretch(300, 300, 350, 300, true));
  sys.AddPlainKey(200, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_EQ(g.Drag.UnscrolledX, 50);
  SetUp();
  sys.AddPointer(300, PointerCommand::DragStretch(350, 300, 370, 300, false));
  sys.AddPlainKey(400, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_EQ(g.View.ScrollX, 0) << "50 + 20 pixels, but the 50 were the last level's";
}

// A machine whose finger aims where the test says.
class AimingMachine : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::optional<ScreenPixel> PointerAim() override { return aim; }
  std::optional<ScreenPixel> aim;
};

TEST(Aim, ThePlayLoopKeepsTheCellAimedAtWhileItPlaysAndNothingElse) {
  AimingMachine sys;
  sys.SetInstantDrawing(true);
  sys.InitGraph();
  auto game = std::make_unique<Game>(sys);
  Game& g = *game;
  ResetLayout(g);
  UsePlayViewport(g);
  SetLevelPalette(g);
  g.Clock.TimeLeft = 100.0;
  Board& b = g.CurrentBoard;
  b = FourByFour();
  test::ShowBoard(g, b);
  const test::ScreenRect cell = test::CellOnScreen(g, 3, 2);
  struct Seen {
    int x, y;
    bool in_play;
  };
  std::vector<Seen> seen;
  const auto look = [&](std::int64_t ms) {
    sys.At(ms, [&] { seen.push_back({g.Aim.X, g.Aim.Y, g.Flow.InPlay}); });
  };
  sys.At(100, [&] { sys.aim = ScreenPixel{cell.x2, cell.y1}; });
  look(140);
  sys.At(150, [&] { sys.aim = ScreenPixel{cell.x2 + 1, cell.y1}; });  // the next cell
  look(190);
  sys.At(200, [&] { sys.aim = ScreenPixel{5, 5}; });  // the panel
  look(240);
  sys.At(250, [&] { sys.aim = ScreenPixel{cell.x1, cell.y2}; });
  sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(g, b);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(std::make_pair(seen[0].x, seen[0].y), std::make_pair(3, 2));
  EXPECT_EQ(std::make_pair(seen[1].x, seen[1].y), std::make_pair(4, 2));
  EXPECT_EQ(std::make_pair(seen[2].x, seen[2].y), std::make_pair(0, 0)) << "off the cells";
  EXPECT_TRUE(seen[0].in_play && seen[1].in_play && seen[2].in_play);
  EXPECT_EQ(std::make_pair(int{g.Aim.X}, int{g.Aim.Y}), std::make_pair(0, 0)) << "the level over";
  EXPECT_FALSE(g.Flow.InPlay);
  EXPECT_EQ(b.At(3, 2).Kind, Horizontal) << "aiming turns nothing";
}

}  // namespace
}  // namespace pipelink
