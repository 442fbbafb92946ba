// Everything around the play area: frames, the time bar, the key legend and
// the messages that stand in the time-bar box for a moment.
#pragma once

#include <string_view>
#include <vector>

#include "display/geometry.h"

namespace pipelink {

struct Game;

// depth rings around box: topRightColour on the top and right sides,
// bottomLeftColour on the left and bottom ones.
void DrawBevelBox(Game& g, Rect box, Sides sides, int depth, int topRightColour, int bottomLeftColour);
// Whole: the panel strips, the time bar, the legend, the screen's border and
// every frame. FrameOnly: the play area's frame. AfterWallsMoved: the band the
// closing walls left behind, the play area's frame and the legend.
enum class PanelDraw { Whole, FrameOnly, AfterWallsMoved };
void DrawPanel(Game& g, PanelDraw what);
void DrawTimeBar(Game& g);
void DrawTimeBarEnd(Game& g);
void EraseSpentTime(Game& g);
// Whether the time bar, its end and the spent part erased after it are
// drawn alike for both times left (both above 0).
bool SameTimeBar(const Game& g, double timeLeft, double otherTimeLeft);
void ClearTimeBarBox(Game& g);
void RestoreTimeBar(Game& g);
void DrawKeyLegend(Game& g);
// The legend's words, line by line: each key's label and the name of what it
// does, as the legend shows them.
struct LegendEntry {
  std::string_view Key, Name;
};
std::vector<LegendEntry> KeyLegendEntries();
void ResetPlayArea(Game& g);
void ShowMessage(Game& g, std::string_view text, int colour);
void ShowTimedMessage(Game& g, std::string_view text, int colour, int tenths);

}  // namespace pipelink
