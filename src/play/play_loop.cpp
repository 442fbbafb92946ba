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

constexpr std::uint8_t kNoKey = 1;  // Ctrl+A gives it too; it runs nothing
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

struct PlainKey {
  std::uint8_t Key;
  GuardFn Guard;      // nullptr: always
  CommandFn Command;  // nullptr: no command
};

// Tested in this order; the first match is carried out. Character 0 (an
// extended key) is handled before the table.
constexpr CommandFn kTurnF = [](Game& g, Board& b) { TurnCursorLink(g, b, TurnClockwise, kShortBuzzMs); };
constexpr CommandFn kTurnD = [](Game& g, Board& b) { TurnCursorLink(g, b, TurnAnticlockwise, kLongBuzzMs); };
constexpr CommandFn kTurnS = [](Game& g, Board& b) { TurnCursorLink(g, b, TurnHalf, kLongBuzzMs); };
constexpr CommandFn kZoomOut = [](Game& g, Board& b) { ZoomOut(g, b); };
constexpr CommandFn kZoomIn = [](Game& g, Board& b) { ZoomIn(g, b); };
constexpr CommandFn kCentre = [](Game& g, Board& b) { CentreOnCursor(g, b); };
constexpr CommandFn kWhole = [](Game& g, Board& b) { WholeView(g, b); };

constexpr std::array<PlainKey, 22> kPlainKeys = {{
    {'f', nullptr, kTurnF},
    {'F', nullptr, kTurnF},
    {'d', nullptr, kTurnD},
    {'D', nullptr, kTurnD},
    {'s', nullptr, kTurnS},
    {'S', nullptr, kTurnS},
    {'a', nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::FromEntry); }},
    {'A', nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::FromCursor); }},
    {'r', nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::AtCursor); }},
    {'R', nullptr, [](Game& g, Board& b) { GiveHint(g, b, HintKind::AtCursor); }},
    {'-', ZoomOutAllowed, kZoomOut},
    {'+', ZoomInAllowed, kZoomIn},
    {'8', [](const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::Y, kScrollStep); },
     [](Game& g, Board& b) { ScrollView(g, b, ScrollAxis::Y, kScrollStep); }},
    {'2', [](const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::Y, -kScrollStep); },
     [](Game& g, Board& b) { ScrollView(g, b, ScrollAxis::Y, -kScrollStep); }},
    {'4', [](const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::X, kScrollStep); },
     [](Game& g, Board& b) { ScrollView(g, b, ScrollAxis::X, kScrollStep); }},
    {'6', [](const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::X, -kScrollStep); },
     [](Game& g, Board& b) { ScrollView(g, b, ScrollAxis::X, -kScrollStep); }},
    {' ', NotCentred, kCentre},
    {'5', NotCentred, kCentre},
    {'w', NotWhole, kWhole},
    {'W', NotWhole, kWhole},
    {pc::kEsc, nullptr, nullptr},   // the pass sets QuitRequested
    {kEndLevel, nullptr, nullptr},  // the level ends, as with F1
}};

struct ExtendedKey {
  std::uint8_t Code;
  GuardFn Guard;
  CommandFn Command;
  bool RedrawCursor;  // also after a failed guard
};

constexpr std::array<ExtendedKey, 12> kExtendedKeys = {{
    {pc::kF1, nullptr, nullptr, false},  // give up
    {pc::kF2, nullptr, nullptr, true},
    {pc::kF4, nullptr, ToggleColourMode, true},
    {pc::kF5, nullptr, [](Game& g, Board&) { SetShadePalette(g); }, true},
    {pc::kF6, nullptr, ToggleBlackoutLatch, false},
    {pc::kF8, nullptr, ToggleSound, true},
    {pc::kUp, nullptr, [](Game& g, Board& b) { MoveCursorUp(g, b); }, true},
    {pc::kLeft, nullptr, [](Game& g, Board& b) { MoveCursorLeft(g, b); }, true},
    {pc::kRight, nullptr, [](Game& g, Board& b) { MoveCursorRight(g, b); }, true},
    {pc::kDown, nullptr, [](Game& g, Board& b) { MoveCursorDown(g, b); }, true},
    {pc::kAltD, ZoomOutAllowed, kZoomOut, true},
    {pc::kAltF, ZoomInAllowed, kZoomIn, true},
}};

void CarryOutPlain(Game& g, Board& b, std::uint8_t key) {
  for (const PlainKey& k : kPlainKeys) {
    if (k.Key != key) continue;
    if (k.Command && (!k.Guard || k.Guard(g, b))) k.Command(g, b);
    return;
  }
}

void CarryOut(Game& g, Board& b, std::uint8_t& key) {
  if (key != 0) {
    CarryOutPlain(g, b, key);
    return;
  }
  key = g.Sys.ReadKey();
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.Code != key) continue;
    if (k.Command && (!k.Guard || k.Guard(g, b))) k.Command(g, b);
    if (k.RedrawCursor) {
      DrawCursorLink(g, b, g.Cursor.PrevCursorX, g.Cursor.PrevCursorY, CursorLook::Plain);
      DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
    }
    return;
  }
}

// A gesture on a cell moves the cursor there as the arrow keys would, with
// their redraw, and then gives the key it stands for.
void MoveCursorToCell(Game& g, const Board& b, CellPos cell) {
  if (cell.X == g.Cursor.CursorX && cell.Y == g.Cursor.CursorY) return;
  MoveCursorTo(g, b, cell.X, cell.Y);
  DrawCursorLink(g, b, g.Cursor.PrevCursorX, g.Cursor.PrevCursorY, CursorLook::Plain);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

bool OnCursorLink(const Game& g, const Board& b, CellPos cell) {
  if (cell.X == g.Cursor.CursorX && cell.Y == g.Cursor.CursorY) return true;
  const std::int16_t link = b.At(g.Cursor.CursorX, g.Cursor.CursorY).LinkId;
  return link != 0 && b.At(cell.X, cell.Y).LinkId == link;
}

// A drag scrolls the board by the steps of keypad 8, 2, 4 and 6, one a pass,
// as far as it moved: a step for every two cells of it, the longer way first.
// A step refused by its guard is used up all the same. The key of the step
// due, 0 for none.
std::uint8_t DragStepDue(const Game& g) {
  const int step = kScrollStep * g.View.CellSize;
  const int dx = g.Pointer.DragX, dy = g.Pointer.DragY;
  if (step <= 0) return 0;
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (ax >= step && ax >= ay) return dx > 0 ? '4' : '6';
  if (ay >= step) return dy > 0 ? '8' : '2';
  return 0;
}

std::uint8_t DragStep(Game& g) {
  const std::uint8_t key = DragStepDue(g);
  const int step = kScrollStep * g.View.CellSize;
  if (key == '4' || key == '6') g.Pointer.DragX += key == '4' ? -step : step;
  if (key == '8' || key == '2') g.Pointer.DragY += key == '8' ? -step : step;
  return key;
}

// The key a gesture stands for, once the cursor has moved where it points.
std::uint8_t GestureKey(Game& g, Board& b, const PointerCommand& p) {
  using K = PointerCommand::Kind;
  switch (p.kind) {
    case K::Click:
    case K::RightClick:
    case K::MiddleClick:
    case K::Tap:
    case K::LongPress: {
      const std::optional<CellPos> cell = CellAtScreenPixel(g, b, p.x, p.y);
      if (!cell) return 0;
      // A touch turns only the link the cursor is on, so that the player sees
      // the whole link highlighted first.
      const bool touch = p.kind == K::Tap || p.kind == K::LongPress;
      const bool turns = !touch || OnCursorLink(g, b, *cell);
      MoveCursorToCell(g, b, *cell);
      if (!turns) return 0;
      return p.kind == K::Click || p.kind == K::Tap ? 'f' : p.kind == K::MiddleClick ? 's' : 'd';
    }
    case K::WheelUp:
    case K::PinchOut:
      return '+';
    case K::WheelDown:
    case K::PinchIn:
      return '-';
    case K::Drag:
      if (p.begins) g.Pointer = {};
      g.Pointer.DragX += p.x - p.from_x;
      g.Pointer.DragY += p.y - p.from_y;
      return DragStep(g);
  }
  return 0;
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

bool PlayPass(Game& g, Board& b, int& reference) {
  std::uint8_t key = kNoKey;
  const int h = g.Sys.GetTime().hundredths;
  const int r = reference;
  reference = g.Sys.GetTime().hundredths;
  if (PassTicks(r, h)) ClockTick(g, b);
  if (g.Sys.KeyPressed()) {
    key = g.Sys.ReadKey();
  } else {
    const std::optional<PointerCommand> p = g.Sys.ReadPointer();
    const std::uint8_t stands_for = p ? GestureKey(g, b, *p) : DragStep(g);
    if (stands_for != 0) CarryOutPlain(g, b, stands_for);
  }
  CarryOut(g, b, key);
  // Kept as the game has it: the test follows the extended keys' dispatch, so
  // an extended key whose second code is 27 quits as well.
  if (key == pc::kEsc) g.Flow.QuitRequested = true;
  if (g.Clock.Solved) {
    g.Tally.SolveTimeLeft = g.Clock.TimeLeft;
    SolvedSequence(g, b);
    key = kEndLevel;
  }
  const bool goesOn = key != pc::kEsc && key != kEndLevel && !g.Clock.LevelLost;
  // Until a key or a gesture comes, only the clock draws, and a drag still
  // being carried out.
  if (goesOn && DragStepDue(g) == 0) g.Sys.PictureStillFor(TicksUnseen(g, b, kMostStillPasses) * kPassMs);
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
  g.Pointer = {};
  int reference = g.Sys.GetTime().hundredths;
  g.Clock.LevelLost = false;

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
