#include "play/play_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/palette.h"
#include "game/pauses.h"
#include "platform/pc_keys.h"
#include "play/view.h"
#include "rules/hand_board.h"

namespace pipelink {
namespace {

using test::BoardFromRows;
using Tone = HeadlessPlatform::Tone;

using pc::kAltD, pc::kAltF, pc::kDown, pc::kF1, pc::kF2, pc::kF4, pc::kF5, pc::kF6, pc::kF8, pc::kLeft,
    pc::kRight, pc::kUp;

// A 4x4 board whose hidden path runs down column 2, two of its cells turned
// wrong. The entry shares its link with the corner at (4,4).
Board FourByFour() {
  Board b = BoardFromRows({"-|--", "-|--", "-|--", "-|-r"});
  test::LayPath(b, {{2, 1}, {2, 2}, {2, 3}, {2, 4}});
  b.At(2, 1).Kind = Horizontal;
  b.At(2, 3).Kind = Horizontal;
  b.At(4, 4).LinkId = b.At(2, 1).LinkId;
  return b;
}

// 20x15 of straights: cell size 25 in the full play area.
Board Wide() {
  const std::string row(20, '|');
  Board b = BoardFromRows({row, row, row, row, row, row, row, row, row, row, row, row, row, row, row});
  b.At(1, 1).Kind = Horizontal;  // not solved
  b.ExitX = 1;
  return b;
}

struct Level : ::testing::Test {
  std::unique_ptr<test::TestGame> t = test::MakeGame();
  Game& g = t->g;
  HeadlessPlatform& sys = t->sys;
  Board& b = g.CurrentBoard;

  void SetUp() override { Use(FourByFour()); }
  void Use(const Board& board) {
    b = board;
    test::ShowBoard(g, b);
  }
  void Cursor(int x, int y) {
    g.Cursor.CursorX = static_cast<std::int16_t>(x);
    g.Cursor.CursorY = static_cast<std::int16_t>(y);
  }
  // Fills every cell with the sentinel once the level has started.
  void SentinelsAt(std::int64_t ms) {
    sys.At(ms, [this] { test::PaintSentinelEverywhere(g, b); });
  }
  std::vector<std::string> Kinds() const { return test::RowsOf(b); }
};

// ---- Keys, one at a time ------------------------------------------------

struct KeyCase {
  const char* name;
  Keystroke key;
  std::function<void(Level&)> setup;
  std::function<void(Level&)> check;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

void Plays(Level& l, const KeyCase& c) {
  if (c.setup) c.setup(l);
  l.SentinelsAt(50);
  l.sys.AddKey(100, c.key);
  l.sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(l.g, l.b);
  c.check(l);
}

Keystroke P(char c) { return Keystroke::Plain(static_cast<std::uint8_t>(c)); }
Keystroke X(std::uint8_t code) { return Keystroke::Extended(code); }

void Nothing(Level& l) {
  for (int x = 1; x <= 4; ++x)
    for (int y = 1; y <= 4; ++y) EXPECT_TRUE(test::SentinelIntact(l.g, x, y)) << x << "," << y;
}
void CursorRedrawn(Level& l) {
  EXPECT_TRUE(test::Redrawn(l.g, l.g.Cursor.CursorX, l.g.Cursor.CursorY));
  EXPECT_EQ(test::FillEntry(l.g, l.g.Cursor.CursorX, l.g.Cursor.CursorY), 4) << "the cursor's look";
}
void Repainted(Level& l) {
  for (int x = 1; x <= 4; ++x)
    for (int y = 1; y <= 4; ++y) EXPECT_TRUE(test::Redrawn(l.g, x, y)) << x << "," << y;
}
std::function<void(Level&)> SizeIs(int size) {
  return [size](Level& l) { EXPECT_EQ(l.g.View.CellSize, size); };
}
std::function<void(Level&)> SizeStays(int size) {
  return [size](Level& l) {
    EXPECT_EQ(l.g.View.CellSize, size);
    Nothing(l);
  };
}
std::function<void(Level&)> SizeFrom(int size) {
  return [size](Level& l) {
    l.g.View.CellSize = static_cast<std::int16_t>(size);
    FitBoardView(l.g, l.b, CellSizeChoice::Keep);
  };
}
std::function<void(Level&)> Scroll(int x, int y) {
  return [x, y](Level& l) {
    l.g.View.ScrollX = static_cast<std::int16_t>(x);
    l.g.View.ScrollY = static_cast<std::int16_t>(y);
    FitBoardView(l.g, l.b, CellSizeChoice::Keep);
  };
}
std::function<void(Level&)> ScrollIs(int x, int y) {
  return [x, y](Level& l) {
    EXPECT_EQ(l.g.View.ScrollX, x);
    EXPECT_EQ(l.g.View.ScrollY, y);
  };
}
std::function<void(Level&)> CursorAt(int x, int y) {
  return [x, y](Level& l) { l.Cursor(x, y); };
}
std::function<void(Level&)> TurnedTo(PieceKind entry, char corner) {
  return [entry, corner](Level& l) {
    EXPECT_EQ(l.b.At(2, 1).Kind, entry);
    EXPECT_EQ(l.b.At(4, 4).Kind, test::KindFromSymbol(corner)) << "the other cell of the link";
    EXPECT_EQ(l.b.At(2, 3).Kind, Horizontal);
  };
}
std::function<void(Level&)> FixedAt(int x, int y, int cursorX, int cursorY) {
  return [=](Level& l) {
    EXPECT_EQ(l.b.At(x, y).LinkId, 0);
    EXPECT_EQ(l.b.At(x, y).Kind, l.b.At(x, y).SolutionKind);
    EXPECT_EQ(l.g.Cursor.CursorX, cursorX);
    EXPECT_EQ(l.g.Cursor.CursorY, cursorY);
  };
}

// Scroll limits: 6 x 4 cells, and two more.
const KeyCase kPlainKeyCases[] = {
    {"f", P('f'), nullptr, TurnedTo(Vertical, '7')},
    {"F", P('F'), nullptr, TurnedTo(Vertical, '7')},
    {"d", P('d'), nullptr, TurnedTo(Vertical, 'L')},
    {"D", P('D'), nullptr, TurnedTo(Vertical, 'L')},
    {"s", P('s'), nullptr, TurnedTo(Horizontal, 'J')},
    {"S", P('S'), nullptr, TurnedTo(Horizontal, 'J')},
    {"a", P('a'), CursorAt(4, 1), FixedAt(2, 1, 2, 2)},
    {"A", P('A'),
     [](Level& l) {
       l.Cursor(2, 2);
       l.b.At(2, 2).LinkId = 0;
     },
     FixedAt(2, 3, 2, 4)},
    {"AOffThePath", P('A'), CursorAt(1, 2), Nothing},
    {"r", P('r'), CursorAt(3, 3), FixedAt(3, 3, 3, 3)},
    {"R", P('R'), CursorAt(3, 3), FixedAt(3, 3, 3, 3)},
    {"Minus", P('-'), nullptr, SizeIs(30)},
    {"MinusAt8", P('-'), SizeFrom(8), SizeStays(8)},
    {"Plus", P('+'), nullptr, SizeIs(39)},
    {"PlusAt35", P('+'), SizeFrom(35), SizeStays(35)},
    {"Eight", P('8'), nullptr, ScrollIs(0, 2)},
    {"EightAtTheLimit", P('8'), Scroll(0, 24), ScrollIs(0, 26)},
    {"EightPastTheLimit", P('8'), Scroll(0, 26), ScrollIs(0, 26)},
    {"Two", P('2'), nullptr, ScrollIs(0, -2)},
    {"TwoPastTheLimit", P('2'), Scroll(0, -26), ScrollIs(0, -26)},
    {"Four", P('4'), nullptr, ScrollIs(2, 0)},
    {"FourPastTheLimit", P('4'), Scroll(26, 0), ScrollIs(26, 0)},
    {"Six", P('6'), nullptr, ScrollIs(-2, 0)},
    {"SixPastTheLimit", P('6'), Scroll(-26, 0), ScrollIs(-26, 0)},
    // Centre (2,2), cursor on the entry (2,1); the board is 4 wide and high.
    {"Space", P(' '), nullptr,
     [](Level& l) {
       ScrollIs(0, 1)(l);
       EXPECT_EQ(l.g.View.HalfShiftX, 17);
       EXPECT_EQ(l.g.View.HalfShiftY, 17);
       Repainted(l);
     }},
    {"Five", P('5'), nullptr, ScrollIs(0, 1)},
    {"SpaceWhenCentred", P(' '), Scroll(0, 1), Nothing},
    {"w", P('w'), Scroll(4, -2),
     [](Level& l) {
       ScrollIs(0, 0)(l);
       Repainted(l);
     }},
    {"W", P('W'), SizeFrom(30), SizeIs(34)},
    {"WInTheWholeView", P('W'), nullptr, Nothing},
    {"AnyOtherCharacter", P('x'), nullptr, Nothing},
};

class PlainKeys : public Level, public ::testing::WithParamInterface<KeyCase> {};
TEST_P(PlainKeys, GuardCommandAndRedraw) {
  Plays(*this, GetParam());
  EXPECT_TRUE(g.Flow.QuitRequested) << "the level went on to the Esc";
}
INSTANTIATE_TEST_SUITE_P(Table, PlainKeys, ::testing::ValuesIn(kPlainKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

const KeyCase kExtendedKeyCases[] = {
    {"F2", X(kF2), CursorAt(3, 2),
     [](Level& l) {
       CursorRedrawn(l);
       EXPECT_TRUE(test::Redrawn(l.g, 1, 1)) << "the previous cursor cell, plain";
       EXPECT_TRUE(test::SentinelIntact(l.g, 3, 3));
     }},
    {"F4", X(kF4), nullptr,
     [](Level& l) {
       EXPECT_FALSE(l.g.View.HighlightMovable);
       Repainted(l);
     }},
    {"F5", X(kF5), nullptr,
     [](Level& l) {
       auto ref = test::MakeGame();
       SetShadePalette(ref->g);
       for (int r = 0; r < Graphics::kRegisters; ++r)
         EXPECT_EQ(l.g.Gfx.Register(r), ref->g.Gfx.Register(r)) << r;
       CursorRedrawn(l);
     }},
    {"F8", X(kF8), nullptr,
     [](Level& l) {
       EXPECT_TRUE(l.g.Sound.SoundOn);
       CursorRedrawn(l);
     }},
    {"Up", X(kUp), nullptr,
     [](Level& l) {
       EXPECT_EQ(l.g.Cursor.CursorY, 4) << "from row 1 to the last row";
       EXPECT_EQ(l.g.Cursor.PrevCursorY, 1);
       CursorRedrawn(l);
     }},
    {"Down", X(kDown), nullptr,
     [](Level& l) {
       EXPECT_EQ(l.g.Cursor.CursorY, 2);
       CursorRedrawn(l);
     }},
    {"Left", X(kLeft), CursorAt(1, 3),
     [](Level& l) {
       EXPECT_EQ(l.g.Cursor.CursorX, 4);
       EXPECT_EQ(l.g.Cursor.PrevCursorX, 1);
       CursorRedrawn(l);
     }},
    {"Right", X(kRight), CursorAt(4, 3),
     [](Level& l) {
       EXPECT_EQ(l.g.Cursor.CursorX, 1);
       CursorRedrawn(l);
     }},
    {"AltD", X(kAltD), nullptr, SizeIs(30)},
    {"AltDAt8", X(kAltD), SizeFrom(8),
     [](Level& l) {
       EXPECT_EQ(l.g.View.CellSize, 8);
       CursorRedrawn(l);
       EXPECT_TRUE(test::SentinelIntact(l.g, 4, 1));
     }},
    {"AltF", X(kAltF), nullptr, SizeIs(39)},
    {"AltFAt39", X(kAltF), SizeFrom(39),
     [](Level& l) {
       EXPECT_EQ(l.g.View.CellSize, 39);
       CursorRedrawn(l);
     }},
    {"AnyOther", X(99), nullptr, Nothing},
};

class ExtendedKeys : public Level, public ::testing::WithParamInterface<KeyCase> {};
TEST_P(ExtendedKeys, GuardCommandAndRedraw) {
  Plays(*this, GetParam());
  EXPECT_TRUE(g.Flow.QuitRequested);
}
INSTANTIATE_TEST_SUITE_P(Table, ExtendedKeys, ::testing::ValuesIn(kExtendedKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level, EscQuits) {
  sys.AddPlainKey(100, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_TRUE(g.Flow.QuitRequested);
  EXPECT_LT(sys.NowMs(), 120);
}

// Kept as the game has it: an extended key whose second code is Esc's quits too.
TEST_F(Level, AnExtendedKeyWithEscsCodeQuitsAsWell) {
  sys.AddExtendedKey(100, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_TRUE(g.Flow.QuitRequested);
  EXPECT_LT(sys.NowMs(), 120);
}

TEST_F(Level, F1AndSemicolonGiveUpWithoutQuitting) {
  for (Keystroke k : {X(kF1), P(';')}) {
    auto l = test::MakeGame();
    l->g.CurrentBoard = FourByFour();
    test::ShowBoard(l->g, l->g.CurrentBoard);
    l->sys.At(50, [&] { test::PaintSentinelEverywhere(l->g, l->g.CurrentBoard); });
    l->sys.AddKey(100, k);
    l->sys.AddPlainKey(300, pc::kEsc);
    PlayLevel(l->g, l->g.CurrentBoard);
    EXPECT_FALSE(l->g.Flow.QuitRequested);
    EXPECT_LT(l->sys.NowMs(), 120);
    EXPECT_TRUE(test::SentinelIntact(l->g, l->g.Cursor.CursorX, l->g.Cursor.CursorY)) << "no cursor redraw";
  }
}

// Text of colour 5 in the time-bar box between two columns.
int MessagePixels(const Game& g, int x1, int x2) { return test::CountEntry(g.Gfx, 5, x1, 9, x2, 19); }

TEST_F(Level, F6TogglesTheBlackoutLatchWithAMessageAndASlowRepaint) {
  SentinelsAt(50);
  // The long message reaches left of column 252, where the short one starts
  // (both are centred on column 320, 8 pixels a character).
  int longFirst = 0, shortFirst = 0, longSecond = 0, shortSecond = 0, afterwards = -1;
  bool latchAfterFirst = false;
  sys.AddExtendedKey(100, kF6);
  sys.At(300, [&] {
    longFirst = MessagePixels(g, 148, 251);
    shortFirst = MessagePixels(g, 252, 387);
  });
  sys.At(4800, [&] { latchAfterFirst = g.Clock.BlackoutDone; });  // each F6 takes 4.3 s
  sys.AddExtendedKey(5000, kF6);
  sys.At(5200, [&] {
    longSecond = MessagePixels(g, 148, 251);
    shortSecond = MessagePixels(g, 252, 387);
  });
  sys.At(9800, [&] { afterwards = MessagePixels(g, 0, 639); });
  sys.AddPlainKey(10000, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_TRUE(latchAfterFirst);
  EXPECT_GT(longFirst, 0) << "You're lucky this is just a beta release...";
  EXPECT_GT(shortFirst, 0);
  EXPECT_FALSE(g.Clock.BlackoutDone);
  EXPECT_EQ(longSecond, 0) << "LUCKY I tell you!";
  EXPECT_GT(shortSecond, 0);
  EXPECT_EQ(afterwards, 0) << "the time bar is back";
  Repainted(*this);
}

TEST_F(Level, F6TakesItsPausesAndThePacedRepaint) {
  sys.AddExtendedKey(100, kF6);
  sys.AddPlainKey(101, pc::kEsc);
  PlayLevel(g, b);
  // Read at 104: 444 ms, the paced repaint (Round(2444 / 16) = 153 ms before
  // each of the 16 cells), 1444 ms; the Esc in the next pass.
  EXPECT_EQ(sys.NowMs(), 104 + 444 + 16 * 153 + 1444 + 8 + 8);
}

TEST_F(Level, F8SaysSoundOnAndOffFor200Ms) {
  bool onBetween = false;
  int during = 0, after = -1;
  sys.AddExtendedKey(100, kF8);
  sys.At(200, [&] { during = MessagePixels(g, 0, 639); });
  sys.At(400, [&] { after = MessagePixels(g, 0, 639); });
  sys.At(800, [&] { onBetween = g.Sound.SoundOn; });
  sys.AddExtendedKey(1000, kF8);
  sys.AddPlainKey(2000, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_GT(during, 0);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(onBetween);
  EXPECT_FALSE(g.Sound.SoundOn);
  EXPECT_TRUE(sys.Tones().empty());
}

TEST_F(Level, KeysTypedBeforeTheLevelAreDropped) {
  for (int i = 0; i < 10; ++i) sys.AddPlainKey(0, 'f');
  for (int i = 0; i < 5; ++i) sys.AddExtendedKey(0, kRight);
  sys.AddPlainKey(100, 'f');
  sys.AddPlainKey(200, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_EQ(b.At(2, 1).Kind, Vertical) << "turned once";
  EXPECT_EQ(b.At(4, 4).Kind, CornerSW);
  EXPECT_EQ(g.Cursor.CursorX, 2);
  EXPECT_TRUE(sys.Queue().Empty());
}

// ---- Turning -------------------------------------------------------------

TEST_F(Level, TurningAFixedLinkIsHarmlessAndSilentWithSoundOff) {
  b.At(2, 1).LinkId = 0;
  const auto before = Kinds();
  SentinelsAt(50);
  sys.AddPlainKey(100, 'f');
  sys.AddPlainKey(120, 'd');
  sys.AddPlainKey(140, 'S');
  sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_EQ(Kinds(), before);
  EXPECT_TRUE(sys.Tones().empty());
  Nothing(*this);
  EXPECT_EQ(sys.NowMs(), 304 + 8) << "no pause either: the Esc is read on time";
}

TEST_F(Level, TurningAFixedLinkBuzzesWithSoundOn) {
  struct Case {
    char key;
    int ms;
  };
  for (const Case c :
       {Case{'f', 25}, Case{'F', 25}, Case{'d', 250}, Case{'D', 250}, Case{'s', 250}, Case{'S', 250}}) {
    auto l = test::MakeGame();
    Board& lb = l->g.CurrentBoard;
    lb = FourByFour();
    test::ShowBoard(l->g, lb);
    lb.At(2, 1).LinkId = 0;
    l->g.Sound.SoundOn = true;
    const auto before = test::RowsOf(lb);
    l->sys.AddPlainKey(100, static_cast<std::uint8_t>(c.key));
    l->sys.AddPlainKey(1000, pc::kEsc);
    PlayLevel(l->g, lb);
    ASSERT_EQ(l->sys.Tones().size(), 2u) << c.key;
    const std::int64_t t0 = l->sys.Tones()[0].ms;
    EXPECT_GE(t0, 100);
    EXPECT_EQ(l->sys.Tones(), (std::vector<Tone>{{t0, 100}, {t0 + c.ms, 0}})) << c.key;
    EXPECT_EQ(test::RowsOf(lb), before);
  }
}

TEST_F(Level, ATurnClicksOnceHoweverManyCellsTurn) {
  for (int x : {1, 3, 4}) b.At(x, 2).LinkId = b.At(2, 1).LinkId;
  g.Sound.SoundOn = true;
  sys.AddPlainKey(100, 'f');
  sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(g, b);
  ASSERT_EQ(sys.Tones().size(), 2u);
  const std::int64_t t0 = sys.Tones()[0].ms;
  EXPECT_EQ(sys.Tones(), (std::vector<Tone>{{t0, 400}, {t0 + 4, 0}}));
  for (int x : {1, 3, 4}) EXPECT_EQ(b.At(x, 2).Kind, Vertical) << x;
}

TEST_F(Level, ATurnRelightsThePipeAndHighlightsTheLink) {
  Cursor(4, 4);
  SentinelsAt(50);
  sys.AddPlainKey(100, 'f');  // turns (2,1) and (4,4)
  sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_TRUE(b.At(2, 1).Lit && b.At(2, 2).Lit);
  EXPECT_FALSE(b.At(2, 3).Lit);
  EXPECT_TRUE(test::Redrawn(g, 2, 1));
  EXPECT_TRUE(test::Redrawn(g, 2, 2)) << "lit by the trace";
  EXPECT_TRUE(test::SentinelIntact(g, 1, 1));
  CursorRedrawn(*this);
}

// ---- View sequences -------------------------------------------------------

std::vector<int> SizesAfterKeys(Level& l, char key, int from, int presses) {
  SizeFrom(from)(l);
  std::vector<int> sizes;
  for (int i = 0; i < presses; ++i) {
    l.sys.AddPlainKey(100 + 100 * i, static_cast<std::uint8_t>(key));
    l.sys.At(150 + 100 * i, [&l, &sizes] { sizes.push_back(l.g.View.CellSize); });
  }
  l.sys.AddPlainKey(200 + 100 * presses, pc::kEsc);
  PlayLevel(l.g, l.b);
  return sizes;
}

// The cell size after each press of one zoom key.
struct ZoomCase {
  const char* name;
  char key;
  int from;
  std::vector<int> sizes;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

const ZoomCase kZoomCases[] = {
    {"InFrom8", '+', 8, {9, 10, 11, 13, 15, 17, 19, 22, 25, 28, 32, 36, 36, 36}},
    {"OutFrom39", '-', 39, {34, 30, 26, 23, 20, 18, 16, 14, 12, 11, 10, 9, 8, 8, 8}},
    {"InFrom25", '+', 25, {28}},
};

class ZoomSequence : public Level, public ::testing::WithParamInterface<ZoomCase> {};
TEST_P(ZoomSequence, SizesAfterEachPress) {
  const ZoomCase& c = GetParam();
  EXPECT_EQ(SizesAfterKeys(*this, c.key, c.from, static_cast<int>(c.sizes.size())), c.sizes);
}
INSTANTIATE_TEST_SUITE_P(Zoom, ZoomSequence, ::testing::ValuesIn(kZoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level, CentringTwiceCentresOnce) {
  Cursor(4, 4);
  sys.AddPlainKey(100, ' ');
  SentinelsAt(150);
  sys.AddPlainKey(200, ' ');
  sys.AddPlainKey(300, pc::kEsc);
  PlayLevel(g, b);
  EXPECT_EQ(g.View.ScrollX, -2);
  EXPECT_EQ(g.View.ScrollY, -2);
  Nothing(*this);
}

TEST_F(Level, WholeViewDuringOvertimeRefitsToTheSmallerPlayArea) {
  Use(Wide());
  ASSERT_EQ(g.View.CellSize, 25);
  g.Clock.TimeLeft = 0;
  g.Clock.BlackoutDone = true;
  g.Clock.Overtime = 0.3;
  sys.AddPlainKey(100, 'W');
  sys.AddPlainKey(200, pc::kEsc);
  PlayLevel(g, b);
  // Play area 96..543 x 72..407: fits of 447 / 21 = 21 and 335 / 16 = 20,
  // the height is tighter, so 19.
  ASSERT_EQ(g.Layout.PlayLeft, 96);
  ASSERT_EQ(g.Layout.PlayTop, 72);
  EXPECT_EQ(g.View.CellSize, 19);
}

// ---- How a level ends -----------------------------------------------------

TEST_F(Level, ABoardSolvedAtTheStartEndsAfterTheFirstPass) {
  Use(BoardFromRows({"-|-", "-|-", "-|-"}));
  b.EntryX = b.ExitX = 2;
  sys.SetEndWhenScriptUsedUp(false);
  Pause(g, 55);  // off the hundredth 0, so the first pass ticks
  auto yellow = test::MakeGame();
  SetYellowRamp(yellow->g);
  bool yellowDuringPause = false;
  double timeLeftDuringPause = 0;
  sys.At(1000, [&] {
    yellowDuringPause = g.Gfx.Register(60) == yellow->g.Gfx.Register(60);
    timeLeftDuringPause = g.Clock.TimeLeft;
  });
  PlayLevel(g, b);
  EXPECT_TRUE(g.Clock.Solved);
  EXPECT_FALSE(g.Flow.QuitRequested);
  EXPECT_DOUBLE_EQ(timeLeftDuringPause, 100 - 0.0044) << "one pass, one tick";
  EXPECT_TRUE(yellowDuringPause);
  EXPECT_GE(sys.NowMs(), 55 + 3400);
}

TEST_F(Level, ASolvedLevelWithAMovedViewIsShownWholeAgain) {
  Use(BoardFromRows({"-|-", "-|-", "-|-"}));
  b.EntryX = b.ExitX = 2;
  b.At(2, 2).Kind = Horizontal;
  Cursor(2, 2);
  sys.AddPlainKey(100, '+');
  sys.AddPlainKey(200, '4');
  sys.AddPlainKey(300, 'f');
  sys.AddPlainKey(10000, pc::kEsc);
  std::int16_t sizeBeforeTurn = 0;
  sys.At(250, [&] { sizeBeforeTurn = g.View.CellSize; });
  PlayLevel(g, b);
  EXPECT_EQ(sizeBeforeTurn, 39);
  EXPECT_TRUE(g.Clock.Solved);
  EXPECT_FALSE(g.Flow.QuitRequested) << "ended by the solve, before the Esc";
  EXPECT_EQ(g.View.ScrollX, 0);
  EXPECT_EQ(g.View.CellSize, g.View.LevelCellSize);
}

TEST_F(Level, EscAndSolvedInTheSamePass) {
  sys.At(100, [&] { g.Clock.Solved = true; });
  sys.AddPlainKey(100, pc::kEsc);
  sys.AddPlainKey(10000, 'x');
  PlayLevel(g, b);
  EXPECT_TRUE(g.Flow.QuitRequested);
  EXPECT_GE(sys.NowMs(), 100 + 3400) << "the solved sequence ran";
  EXPECT_LT(sys.NowMs(), 10000);
}

TEST_F(Level, ALostLevelLeavesThePlayAreaAtFullSize) {
  g.Clock.TimeLeft = 0;
  g.Clock.BlackoutDone = true;
  g.Clock.Overtime = 1.004;
  sys.SetEndWhenScriptUsedUp(false);
  Pause(g, 55);
  PlayLevel(g, b);
  EXPECT_TRUE(g.Clock.LevelLost);
  EXPECT_FALSE(g.Flow.QuitRequested);
  EXPECT_EQ(g.Layout.PlayLeft, 8);
  EXPECT_EQ(g.Layout.PlayRight, 632);
  EXPECT_EQ(g.Layout.PlayTop, 26);
  EXPECT_EQ(g.Layout.PlayBottom, 445);
  EXPECT_EQ(sys.NowMs(), 55 + 8 + 2000);
  const Graphics::View v = g.Gfx.ViewPort();
  EXPECT_EQ(v.x1, 9);
  EXPECT_EQ(v.x2, 630);
}

// ---- The clock's pace -----------------------------------------------------

TEST(PassTicks, UnlessTheElapsedHundredthsEqualTheReferenceOrOneMore) {
  struct Case {
    int reference, hundredths;
    bool ticks;
  };
  const Case cases[] = {
      {0, 0, false}, {0, 1, false}, {0, 2, true},   {1, 1, true},  {1, 2, false},  {1, 3, false},
      {5, 5, true},  {5, 6, true},  {5, 10, false}, {99, 0, true}, {50, 0, false}, {60, 30, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PassTicks(c.reference, c.hundredths), c.ticks) << c.reference << " " << c.hundredths;
}

TEST_F(Level, AnIdlePassSleepsOnceAndOnlyForThePassWait) {
  sys.SetEndWhenScriptUsedUp(false);
  int reference = g.Sys.GetTime().hundredths;
  const std::int64_t t0 = sys.NowMs(), delays0 = sys.DelayCalls();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(PlayPass(g, b, reference));
  EXPECT_EQ(sys.NowMs() - t0, 10 * kPassMs);
  EXPECT_EQ(sys.DelayCalls() - delays0, 10);
}

TEST_F(Level, AFullClockLastsAbout22700Ticks) {
  // 125 passes a second; three of them find the reference at 0 or 1 and do
  // not tick, so 122 ticks a second, and 100 / 0.0044 = 22,728 ticks take
  // about 186.3 seconds.
  sys.SetEndWhenScriptUsedUp(false);
  sys.SetUntil(190000);
  double at10 = 0, at185 = 0, at187 = 0;
  sys.At(10000, [&] { at10 = g.Clock.TimeLeft; });
  sys.At(185000, [&] { at185 = g.Clock.TimeLeft; });
  sys.At(187000, [&] { at187 = g.Clock.TimeLeft; });
  EXPECT_THROW(PlayLevel(g, b), RunEnded);
  EXPECT_NEAR((100 - at10) / 0.0044, 1220, 2);
  EXPECT_GT(at185, 0);
  EXPECT_EQ(at187, 0);
}

}  // namespace
}  // namespace pipelink
