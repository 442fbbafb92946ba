#include "play/play_loop.h"

#include <array>
#include <cstdint>

#include "display/layout.h"
#include "display/painter.h"
#include "display/panel.h"
#include "display/renderer.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/sound.h"
#include "play/view.h"
#include "rules/clock.h"
#include "rules/trace.h"
#include "screens/transitions.h"

namespace pipelink {

namespace {

constexpr std::uint8_t kNoKey = 1;  // Ctrl+A gives it too; it runs nothing
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kEndLevel = 59;  // ";" as a plain key, F1 as an extended one

using Guard = bool (*)(const Game&, const Board&);
using Command = void (*)(Game&, Board&);

void TurnF(Game& g, Board& b) { TurnCursorLink(g, b, TurnClockwise, 25); }
void TurnD(Game& g, Board& b) { TurnCursorLink(g, b, TurnAnticlockwise, 250); }
void TurnS(Game& g, Board& b) { TurnCursorLink(g, b, TurnHalf, 250); }
void HintFromEntry(Game& g, Board& b) { GiveHint(g, b, HintKind::FromEntry); }
void HintFromCursor(Game& g, Board& b) { GiveHint(g, b, HintKind::FromCursor); }
void HintAtCursor(Game& g, Board& b) { GiveHint(g, b, HintKind::AtCursor); }
void Out(Game& g, Board& b) { ZoomOut(g, b); }
void In(Game& g, Board& b) { ZoomIn(g, b); }
void ScrollDown(Game& g, Board& b) { ScrollView(g, b, ScrollAxis::Y, 2); }
void ScrollUp(Game& g, Board& b) { ScrollView(g, b, ScrollAxis::Y, -2); }
void ScrollRight(Game& g, Board& b) { ScrollView(g, b, ScrollAxis::X, 2); }
void ScrollLeft(Game& g, Board& b) { ScrollView(g, b, ScrollAxis::X, -2); }
void Centre(Game& g, Board& b) { CentreOnCursor(g, b); }
void Whole(Game& g, Board& b) { WholeView(g, b); }
void Up(Game& g, Board& b) { MoveCursorUp(g, b); }
void Left(Game& g, Board& b) { MoveCursorLeft(g, b); }
void Right(Game& g, Board& b) { MoveCursorRight(g, b); }
void Down(Game& g, Board& b) { MoveCursorDown(g, b); }

bool ZoomOutAllowed(const Game& g, const Board&) { return CanZoomOut(g); }
bool ZoomInAllowed(const Game& g, const Board&) { return CanZoomIn(g); }
bool CanScrollDown(const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::Y, 2); }
bool CanScrollUp(const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::Y, -2); }
bool CanScrollRight(const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::X, 2); }
bool CanScrollLeft(const Game& g, const Board& b) { return CanScroll(g, b, ScrollAxis::X, -2); }
bool NotCentred(const Game& g, const Board& b) { return !ViewIsCentredOnCursor(g, b); }
bool NotWhole(const Game& g, const Board&) { return ViewDiffersFromWhole(g); }

void ToggleColourMode(Game& g, Board& b) {
  g.View.HighlightMovable = !g.View.HighlightMovable;
  PaintPlayBoard(g, b, Reveal::AtOnce);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
}

void ShadePalette(Game& g, Board&) { SetShadePalette(g); }

// F6 waives the blackout of the time-out, or brings it back.
void ToggleBlackoutLatch(Game& g, Board& b) {
  if (g.Clock.BlackoutDone) {
    ShowMessage(g, "LUCKY I tell you!", 5);
    g.Clock.BlackoutDone = false;
  } else {
    g.Clock.BlackoutDone = true;
    ShowMessage(g, "You're lucky this is just a beta release...", 5);
  }
  Pause(g, 444);
  PaintPlayBoard(g, b, Reveal::Paced);
  DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
  Pause(g, 1444);
  RestoreTimeBar(g);
}

void ToggleSound(Game& g, Board&) {
  g.Sound.SoundOn = !g.Sound.SoundOn;
  ShowTimedMessage(g, g.Sound.SoundOn ? "Sound ON" : "Sound OFF", 5, 2);
}

struct PlainKey {
  std::uint8_t key;
  Guard guard;      // nullptr: always
  Command command;  // nullptr: no command
};

// Tested in this order; the first match is carried out. Character 0 (an
// extended key) is handled before the table.
constexpr std::array<PlainKey, 22> kPlainKeys = {{
    {'f', nullptr, TurnF},
    {'F', nullptr, TurnF},
    {'d', nullptr, TurnD},
    {'D', nullptr, TurnD},
    {'s', nullptr, TurnS},
    {'S', nullptr, TurnS},
    {'a', nullptr, HintFromEntry},
    {'A', nullptr, HintFromCursor},
    {'r', nullptr, HintAtCursor},
    {'R', nullptr, HintAtCursor},
    {'-', ZoomOutAllowed, Out},
    {'+', ZoomInAllowed, In},
    {'8', CanScrollDown, ScrollDown},
    {'2', CanScrollUp, ScrollUp},
    {'4', CanScrollRight, ScrollRight},
    {'6', CanScrollLeft, ScrollLeft},
    {' ', NotCentred, Centre},
    {'5', NotCentred, Centre},
    {'w', NotWhole, Whole},
    {'W', NotWhole, Whole},
    {kEsc, nullptr, nullptr},       // the pass sets QuitRequested
    {kEndLevel, nullptr, nullptr},  // the level ends, as with F1
}};

struct ExtendedKey {
  std::uint8_t code;
  Guard guard;
  Command command;
  bool redrawCursor;  // also after a failed guard
};

constexpr std::array<ExtendedKey, 12> kExtendedKeys = {{
    {59, nullptr, nullptr, false},  // F1: give up
    {60, nullptr, nullptr, true},   // F2
    {62, nullptr, ToggleColourMode, true},
    {63, nullptr, ShadePalette, true},
    {64, nullptr, ToggleBlackoutLatch, false},
    {66, nullptr, ToggleSound, true},
    {72, nullptr, Up, true},
    {75, nullptr, Left, true},
    {77, nullptr, Right, true},
    {80, nullptr, Down, true},
    {32, ZoomOutAllowed, Out, true},  // Alt+D
    {33, ZoomInAllowed, In, true},    // Alt+F
}};

void CarryOut(Game& g, Board& b, std::uint8_t& key) {
  if (key != 0) {
    for (const PlainKey& k : kPlainKeys) {
      if (k.key != key) continue;
      if (k.command && (!k.guard || k.guard(g, b))) k.command(g, b);
      return;
    }
    return;
  }
  key = g.Sys.ReadKey();
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.code != key) continue;
    if (k.command && (!k.guard || k.guard(g, b))) k.command(g, b);
    if (k.redrawCursor) {
      DrawCursorLink(g, b, g.Cursor.PrevCursorX, g.Cursor.PrevCursorY, CursorLook::Plain);
      DrawCursorLink(g, b, g.Cursor.CursorX, g.Cursor.CursorY, CursorLook::Highlighted);
    }
    return;
  }
}

bool ViewChanged(const Game& g) {
  return g.View.ScrollX != 0 || g.View.ScrollY != 0 || g.View.HalfShiftX != 0 || g.View.HalfShiftY != 0 ||
         g.View.CellSize != g.View.LevelCellSize;
}

void SolvedSequence(Game& g, Board& b) {
  SetYellowRamp(g);
  if (ViewChanged(g)) {
    ResetLayout(g);
    UsePlayViewport(g);
    g.Gfx.ClearViewPort();
    DrawPanel(g, PanelDraw::FrameOnly);
    g.View.ScrollX = g.View.ScrollY = g.View.HalfShiftX = g.View.HalfShiftY = 0;
    FitBoardView(g, b, CellSizeChoice::Fit);
    PaintPlayBoard(g, b, Reveal::AtOnce);
  }
  Pause(g, 3400);
  PlaySolvedAnimation(g);
}

}  // namespace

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
  if (g.Sys.KeyPressed()) key = g.Sys.ReadKey();
  CarryOut(g, b, key);
  if (key == kEsc) g.Flow.QuitRequested = true;
  if (g.Clock.Solved) {
    SolvedSequence(g, b);
    key = kEndLevel;
  }
  PassWait(g);
  return key != kEsc && key != kEndLevel && !g.Clock.LevelLost;
}

void PlayLevel(Game& g, Board& b) {
  UpdatePipeInset(g, b);
  EraseSpentTime(g);
  TracePipes(g, b);
  // Keys typed during the reveal are dropped.
  for (int i = 0; i < 50; ++i)
    if (g.Sys.KeyPressed()) g.Sys.ReadKey();
  int reference = g.Sys.GetTime().hundredths;
  g.Clock.LevelLost = false;

  while (PlayPass(g, b, reference)) {
  }
  if (g.Clock.LevelLost) {
    g.Sys.Delay(2000);
    ResetPlayArea(g);
  }
}

}  // namespace pipelink
