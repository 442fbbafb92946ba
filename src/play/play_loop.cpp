#include "play/play_loop.h"

#include <array>
#include <cstdint>
#include <optional>

#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/input.h"
#include "game/palette.h"
#include "game/pauses.h"
#include "game/sound.h"
#include "platform/pc_keys.h"
#include "play/view.h"
#include "rules/clock.h"
#include "rules/trace.h"
#include "screens/transitions.h"

namespace pipelink {

namespace {

// Kept as the game has it: ";" as a plain key ends the level like F1, because
// both come as 59.
constexpr std::uint8_t kEndLevel = ';';
static_assert(kEndLevel == pc::kF1);

using GuardFn = bool (*)(const Game&, const Board&);
using CommandFn = void (*)(Game&, Board&);

// The turns' buzz when the cursor is on a fixed cell: short after F, long
// after D and S.
constexpr int kShortBuzzMs = 25, kLongBuzzMs = 250;
constexpr int kScrollStep = 2;

// The time bar's messages, and how long the sound switch's stays.
constexpr int kMessageColour = colour::kYellowLight;
constexpr int kSoundMessageTenths = 2;
// How long the solved board stays before the animation, and the lost one
// before the play area is cleared.
constexpr int kSolvedBoardMs = 3400;
constexpr int kLostBoardMs = 2000;
// Keys typed during the reveal are dropped, up to this many.
constexpr int kDroppedKeys = 50;
// How far ahead a pass tells the machine that the picture will stay still.
constexpr int kMostStillPasses = 125;

bool ZoomOutAllowed(const Game& g, const Board&) { return CanZoomOut(g); }
bool ZoomInAllowed(const Game& g, const Board&) { return CanZoomIn(g); }
bool NotCentred(const Game& g, const Board& b) { return !ViewIsCentredOnCursor(g, b); }
bool NotWhole(const Game& g, const Board&) { return ViewDiffersFromWhole(g); }

void ToggleColourMode(Game& g, Board& b) {
  g.View.HighlightMovable = !g.View.HighlightMovable;
  PaintPlayBoard(g, b, Reveal::AtOnce);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

// F6 waives the blackout of the time-out, or brings it back.
void ToggleBlackoutLatch(Game& g, Board& b) {
  if (g.Clock.BlackoutDone) {
    ShowMessage(g, "LUCKY I tell you!", kMessageColour);
    g.Clock.BlackoutDone = false;
  } else {
    g.Clock.BlackoutDone = true;
    ShowMessage(g, "You're lucky this is just a beta release...", kMessageColour);
  }
  Pause(g, kBeforeSlowRepaintMs);
  PaintPlayBoard(g, b, Reveal::Paced);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  Pause(g, kAfterSlowRepaintMs);
  RestoreTimeBar(g);
}

void ToggleSound(Game& g, Board&) {
  g.Sound.SoundOn = !g.Sound.SoundOn;
  g.Sys.SoundSwitched(g.Sound.SoundOn);
  ShowTimedMessage(g, g.Sound.SoundOn ? "Sound ON" : "Sound OFF", kMessageColour, kSoundMessageTenths);
}

// What a key or a gesture asks of the level.
enum class Command : std::uint8_t {
  None,
  TurnClockwise,
  TurnAnticlockwise,
  TurnHalf,
  HintFromEntry,
  HintFromCursor,
  HintAtCursor,
  ZoomOut,
  ZoomIn,
  MoveBoardDown,   // keypad 8
  MoveBoardUp,     // keypad 2
  MoveBoardRight,  // keypad 4
  MoveBoardLeft,   // keypad 6
  Centre,
  Whole,
  CursorUp,
  CursorDown,
  CursorLeft,
  CursorRight,
  ColourMode,
  ShadePalette,
  BlackoutLatch,
  Sound,
  Quit,      // the pass sets QuitRequested
  EndLevel,  // given up
};

// The board's moves, in the scroll's steps along an axis.
struct BoardMove {
  Command Move;
  ScrollAxis Axis;
  int Delta;
};
constexpr std::array<BoardMove, 4> kBoardMoves = {{
    {Command::MoveBoardDown, ScrollAxis::Y, kScrollStep},
    {Command::MoveBoardUp, ScrollAxis::Y, -kScrollStep},
    {Command::MoveBoardRight, ScrollAxis::X, kScrollStep},
    {Command::MoveBoardLeft, ScrollAxis::X, -kScrollStep},
}};

const BoardMove* BoardMoveOf(Command c) {
  for (const BoardMove& m : kBoardMoves)
    if (m.Move == c) return &m;
  return nullptr;
}

struct CommandDef {
  Command Name;
  GuardFn Guard;    // nullptr: always
  CommandFn Carry;  // nullptr: the pass itself acts on it
};

// The board's moves are carried out by kBoardMoves.
constexpr CommandDef kCommands[] = {
    {Command::None, nullptr, nullptr},
    {Command::TurnClockwise, nullptr,
     [](Game& g, Board& b) { TurnCursorLink(g, b, TurnClockwise, kShortBuzzMs); }},
    {Command::TurnAnticlockwise, nullptr,
     [](Game& g, Board& b) { TurnCursorLink(g, b, TurnAnticlockwise, kLongBuzzMs); }},
    {Command::TurnHalf, nullptr, [](Game& g, Board& b) { TurnCursorLink(g, b, TurnHalf, kLongBuzzMs); }},
    {Command::HintFromEntry, nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::FromEntry); }},
    {Command::HintFromCursor, nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::FromCursor); }},
    {Command::HintAtCursor, nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::AtCursor); }},
    {Command::ZoomOut, ZoomOutAllowed, [](Game& g, Board& b) { ZoomOut(g, b); }},
    {Command::ZoomIn, ZoomInAllowed, [](Game& g, Board& b) { ZoomIn(g, b); }},
    {Command::Centre, NotCentred, [](Game& g, Board& b) { CentreOnCursor(g, b); }},
    {Command::Whole, NotWhole, [](Game& g, Board& b) { WholeView(g, b); }},
    {Command::CursorUp, nullptr, [](Game& g, Board& b) { MoveCursorUp(g, b); }},
    {Command::CursorDown, nullptr, [](Game& g, Board& b) { MoveCursorDown(g, b); }},
    {Command::CursorLeft, nullptr, [](Game& g, Board& b) { MoveCursorLeft(g, b); }},
    {Command::CursorRight, nullptr, [](Game& g, Board& b) { MoveCursorRight(g, b); }},
    {Command::ColourMode, nullptr, ToggleColourMode},
    {Command::ShadePalette, nullptr, [](Game& g, Board&) { SetShadePalette(g); }},
    {Command::BlackoutLatch, nullptr, ToggleBlackoutLatch},
    {Command::Sound, nullptr, ToggleSound},
    {Command::Quit, nullptr, nullptr},
    {Command::EndLevel, nullptr, nullptr},
};

// Carries out a command if its guard lets it.
void CarryOut(Game& g, Board& b, Command c) {
  if (const BoardMove* m = BoardMoveOf(c)) {
    if (CanScroll(g, b, m->Axis, m->Delta)) ScrollView(g, b, m->Axis, m->Delta);
    return;
  }
  for (const CommandDef& d : kCommands) {
    if (d.Name != c) continue;
    if (d.Carry && (!d.Guard || d.Guard(g, b))) d.Carry(g, b);
    return;
  }
}

// The keys. A plain key is a character; an extended key comes as 0 and then
// its code. An extended key redraws the cursor after its command, also when
// the guard refused it.
struct KeyBinding {
  Keystroke Key;
  Command Does;
  bool RedrawCursor = false;
};

constexpr Keystroke Plain(std::uint8_t c) { return Keystroke::Plain(c); }
constexpr Keystroke Ext(std::uint8_t code) { return Keystroke::Extended(code); }

constexpr KeyBinding kKeys[] = {
    {Plain('f'), Command::TurnClockwise},
    {Plain('F'), Command::TurnClockwise},
    {Plain('d'), Command::TurnAnticlockwise},
    {Plain('D'), Command::TurnAnticlockwise},
    {Plain('s'), Command::TurnHalf},
    {Plain('S'), Command::TurnHalf},
    {Plain('a'), Command::HintFromEntry},
    {Plain('A'), Command::HintFromCursor},
    {Plain('r'), Command::HintAtCursor},
    {Plain('R'), Command::HintAtCursor},
    {Plain('-'), Command::ZoomOut},
    {Plain('+'), Command::ZoomIn},
    {Plain('8'), Command::MoveBoardDown},
    {Plain('2'), Command::MoveBoardUp},
    {Plain('4'), Command::MoveBoardRight},
    {Plain('6'), Command::MoveBoardLeft},
    {Plain(' '), Command::Centre},
    {Plain('5'), Command::Centre},
    {Plain('w'), Command::Whole},
    {Plain('W'), Command::Whole},
    {Plain(pc::kEsc), Command::Quit},
    {Plain(kEndLevel), Command::EndLevel},
    {Ext(pc::kF1), Command::EndLevel},
    {Ext(pc::kF2), Command::None, true},  // the cursor drawn again, nothing else
    {Ext(pc::kF4), Command::ColourMode, true},
    {Ext(pc::kF5), Command::ShadePalette, true},
    {Ext(pc::kF6), Command::BlackoutLatch},
    {Ext(pc::kF8), Command::Sound, true},
    {Ext(pc::kUp), Command::CursorUp, true},
    {Ext(pc::kLeft), Command::CursorLeft, true},
    {Ext(pc::kRight), Command::CursorRight, true},
    {Ext(pc::kDown), Command::CursorDown, true},
    {Ext(pc::kAltD), Command::ZoomOut, true},
    {Ext(pc::kAltF), Command::ZoomIn, true},
    // Kept as the game has it: the quit test follows the extended keys'
    // dispatch, so an extended key whose second code is 27 quits as well.
    {Ext(pc::kEsc), Command::Quit},
};

const KeyBinding* BindingOf(const Keystroke& k) {
  for (const KeyBinding& b : kKeys)
    if (b.Key == k) return &b;
  return nullptr;
}

// Reads the key waiting, both codes of an extended one, and carries out its
// command: what it asked for.
Command CarryOutKey(Game& g, Board& b) {
  const std::uint8_t c = g.Sys.ReadKey();
  const Keystroke key = c != 0 ? Plain(c) : Ext(g.Sys.ReadKey());
  const KeyBinding* k = BindingOf(key);
  if (!k) return Command::None;
  CarryOut(g, b, k->Does);
  if (k->RedrawCursor) {
    DrawCursorLink(g, b, g.Cursor.PrevCursorX, g.Cursor.PrevCursorY, CursorLook::Plain);
    DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  }
  return k->Does;
}

// A gesture on a cell moves the cursor there as the arrow keys would, with
// their redraw, and then gives the command it stands for.
void MoveCursorToCell(Game& g, const Board& b, CellPos cell) {
  if (cell.X == g.Cursor.CursorX && cell.Y == g.Cursor.CursorY) return;
  MoveCursorTo(g, cell.X, cell.Y);
  DrawCursorLink(g, b, g.Cursor.PrevCursorX, g.Cursor.PrevCursorY, CursorLook::Plain);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

bool OnCursorLink(const Game& g, const Board& b, CellPos cell) {
  if (cell.X == g.Cursor.CursorX && cell.Y == g.Cursor.CursorY) return true;
  const std::int16_t link = b.At(g.Cursor.CursorX, g.Cursor.CursorY).LinkId;
  return link != 0 && b.At(cell.X, cell.Y).LinkId == link;
}

// A drag moves the board by the scroll's steps, one a pass, as far as it
// moved: a step for every two cells of it, the longer way first. A step
// refused by its guard is used up all the same. The move due, if any.
const BoardMove* DragStepDue(const Game& g) {
  const int step = kScrollStep * g.View.CellSize;
  if (step <= 0) return nullptr;
  const int dx = g.Drag.UnscrolledX, dy = g.Drag.UnscrolledY;
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const bool across = ax >= step && ax >= ay;
  if (!across && ay < step) return nullptr;
  const int along = across ? dx : dy;
  for (const BoardMove& m : kBoardMoves)
    if ((m.Axis == ScrollAxis::X) == across && (m.Delta > 0) == (along > 0)) return &m;
  return nullptr;
}

// Takes the step due off the drag: the command it stands for.
Command DragStep(Game& g) {
  const BoardMove* m = DragStepDue(g);
  if (!m) return Command::None;
  int& left = m->Axis == ScrollAxis::X ? g.Drag.UnscrolledX : g.Drag.UnscrolledY;
  left -= m->Delta * g.View.CellSize;
  return m->Move;
}

// The command a gesture stands for, once the cursor has moved where it points.
Command GestureCommand(Game& g, Board& b, const PointerCommand& p) {
  using K = PointerCommand::Kind;
  switch (p.kind) {
    case K::Click:
    case K::RightClick:
    case K::MiddleClick:
    case K::Tap:
    case K::LongPress: {
      const std::optional<CellPos> cell = CellAtScreenPixel(g, b, p.x, p.y);
      if (!cell) return Command::None;
      // A touch turns only the link the cursor is on, so that the player sees
      // the whole link highlighted first.
      const bool touch = p.kind == K::Tap || p.kind == K::LongPress;
      const bool turns = !touch || OnCursorLink(g, b, *cell);
      MoveCursorToCell(g, b, *cell);
      if (!turns) return Command::None;
      if (p.kind == K::Click || p.kind == K::Tap) return Command::TurnClockwise;
      return p.kind == K::MiddleClick ? Command::TurnHalf : Command::TurnAnticlockwise;
    }
    case K::WheelUp:
    case K::PinchOut:
      return Command::ZoomIn;
    case K::WheelDown:
    case K::PinchIn:
      return Command::ZoomOut;
    case K::Drag:
      if (p.begins) g.Drag = {};
      g.Drag.UnscrolledX += p.x - p.from_x;
      g.Drag.UnscrolledY += p.y - p.from_y;
      return DragStep(g);
  }
  return Command::None;
}

void SolvedSequence(Game& g, Board& b) {
  SetYellowRamp(g);
  if (ViewMovedFromWhole(g)) {
    ResetLayout(g);
    UsePlayViewport(g);
    g.Gfx.ClearViewPort();
    DrawPanel(g, PanelDraw::FrameOnly);
    g.View.ScrollX = g.View.ScrollY = g.View.HalfShiftX = g.View.HalfShiftY = 0;
    FitBoardView(g, b, CellSizeChoice::Fit);
    PaintPlayBoard(g, b, Reveal::AtOnce);
  }
  Pause(g, kSolvedBoardMs);
  PlaySolvedAnimation(g);
}

}  // namespace

// Kept as the game has it: the elapsed hundredths are compared with the
// reference itself, so nearly every pass ticks and the clock keeps the pace of
// the passes.
bool PassTicks(int reference, int hundredths) {
  const int elapsed = ((hundredths - reference) % 100 + 100) % 100;
  return elapsed != reference && elapsed != reference + 1;
}

void TurnCursorLink(Game& g, Board& b, PieceKind (*rule)(PieceKind), int buzzMs) {
  const std::int16_t link = b.At(g.Cursor.CursorX, g.Cursor.CursorY).LinkId;
  if (link == 0) {
    RefusalBuzz(g, buzzMs);
    return;
  }
  for (int x = 1; x <= b.Width; ++x)
    for (int y = 1; y <= b.Height; ++y) {
      Cell& c = b.At(x, y);
      if (c.LinkId != link) continue;
      c.Kind = rule(c.Kind);
      DrawCell(g, b, x, y);
    }
  Click(g);
  TracePipes(g, b);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

namespace {

// Where a finger held on the board aims, as a cell.
void FollowAim(Game& g, const Board& b) {
  const std::optional<ScreenPixel> at = g.Sys.PointerAim();
  const std::optional<CellPos> cell = at ? CellAtScreenPixel(g, b, at->x, at->y) : std::nullopt;
  g.Aim = {};
  if (cell) g.Aim = {static_cast<std::int16_t>(cell->X), static_cast<std::int16_t>(cell->Y)};
}

}  // namespace

bool PlayPass(Game& g, Board& b, int& reference) {
  FollowAim(g, b);
  const int h = g.Sys.GetTime().hundredths;
  const int r = reference;
  reference = g.Sys.GetTime().hundredths;
  if (PassTicks(r, h)) ClockTick(g, b);
  Command asked = Command::None;
  if (g.Sys.KeyPressed()) {
    asked = CarryOutKey(g, b);
  } else {
    const std::optional<PointerCommand> p = g.Sys.ReadPointer();
    asked = p ? GestureCommand(g, b, *p) : DragStep(g);
    CarryOut(g, b, asked);
  }
  if (asked == Command::Quit) g.Flow.QuitRequested = true;
  bool ends = asked == Command::Quit || asked == Command::EndLevel;
  if (g.Clock.Solved) {
    g.Flow.InPlay = false;
    g.Aim = {};
    g.Tally.SolveTimeLeft = g.Clock.TimeLeft;
    SolvedSequence(g, b);
    ends = true;
  }
  const bool goesOn = !ends && !g.Clock.LevelLost;
  g.Flow.InPlay = goesOn;
  if (!goesOn) g.Aim = {};
  // Until a key or a gesture comes, only the clock draws, and a drag still
  // being carried out.
  if (goesOn && !DragStepDue(g)) g.Sys.PictureStillFor(TicksUnseen(g, b, kMostStillPasses) * kPassMs);
  PassWait(g);
  return goesOn;
}

void PlayLevel(Game& g, Board& b) {
  UpdatePipeInset(g, b);
  EraseSpentTime(g);
  TracePipes(g, b);
  for (int i = 0; i < kDroppedKeys; ++i)
    if (g.Sys.KeyPressed()) g.Sys.ReadKey();
  DropGestures(g);
  g.Drag = {};
  int reference = g.Sys.GetTime().hundredths;
  g.Clock.LevelLost = false;
  g.Flow.InPlay = true;

  while (PlayPass(g, b, reference)) {
  }
  NoteLevelEnd(g, g.Clock.Solved         ? LevelEnd::Solved
                  : g.Clock.LevelLost    ? LevelEnd::Lost
                  : g.Flow.QuitRequested ? LevelEnd::Quit
                                         : LevelEnd::GivenUp);
  if (g.Clock.LevelLost) {
    g.Sys.Delay(kLostBoardMs);
    ResetPlayArea(g);
  }
}

}  // namespace pipelink
