// Everything around the play area: frames, the time bar, the key legend and
// the messages that stand in the time-bar box for a moment.
#pragma once

#include <string_view>

namespace pipelink {

struct Game;

void DrawBevelBox(Game& g, bool Top, bool Bottom, bool Right, bool Left, int Depth, int X1, int Y1, int X2,
                  int Y2, int ColourA, int ColourB);
void DrawPanel(Game& g, bool WallsMoved, bool FrameOnly);
void DrawTimeBar(Game& g);
void DrawTimeBarEnd(Game& g);
void EraseSpentTime(Game& g);
void ClearTimeBarBox(Game& g);
void RestoreTimeBar(Game& g);
void DrawKeyLegend(Game& g);
void ResetPlayArea(Game& g);
void ShowMessage(Game& g, std::string_view Text, int Colour);
void ShowTimedMessage(Game& g, std::string_view Text, int Colour, int Tenths);

}  // namespace pipelink
