#include "screens/closing.h"

#include "display/panel.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/input.h"
#include "game/palette.h"
#include "game/pauses.h"
#include "screens/transitions.h"

namespace pipelink {

namespace {

constexpr int kBeforeLinesMs = 100;

using namespace colour;
constexpr ClosingText kClosing[] = {
    {kYellow, 8, 0, "4 Wenna"},
    {kGreyDark, 10, -60, "& dedicated to"},
    {kGreyLight, 11, 0, "\"the interconnectedness of all things\""},
    {kGrey, 12, 60, "--Aldous Quillfeather"},
    {kRamp3, 14, 0, "kipp@mossgrove.example"},
    {kBlueLight, 16, 0, "GeckOWorK"},
    {kBlueLight, 17, 0, "17 Lantern Row"},
    {kBlueLight, 18, 0, "Brackenford, ZZ 00000"},
    {kPlum, 20, 0, "http://www.geckowork.example/"},
};

}  // namespace

std::span<const ClosingText> ClosingTexts() { return kClosing; }

void ClosingLine(Game& g, const ClosingText& line) {
  g.Gfx.SetColor(line.Colour);
  // Kept as the game has it: centred on the screen's width although drawn in
  // the play viewport, so every line sits 9 pixels right of the centre.
  g.Gfx.OutTextXY((640 - 8 * static_cast<int>(line.Text.size())) / 2 + line.Offset, 15 * line.Row, line.Text);
}

void ShowClosing(Game& g) {
  DissolvePlayArea(g);
  ResetPlayArea(g);
  Pause(g, kBeforeLinesMs);
  for (const ClosingText& line : kClosing) ClosingLine(g, line);
  Randomize(g);
  ClosingWalk walk;
  do {
    Pause(g, ClosingWalkStep(g, walk));
  } while (!KeyOrPressWaiting(g));
  g.Sys.CloseGraph();
}

}  // namespace pipelink
