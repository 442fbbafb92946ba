// The screen's layout rectangles, the two viewports, and the mapping from
// board cells to pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "board/board.h"
#include "display/geometry.h"
#include "platform/numeric.h"

namespace pipelink {

struct Game;

// The play area's top, bottom and left edges after ResetLayout, in screen
// pixels (the right edge lies as far in from the screen's right side as the
// left one from its left). The closing walls start from them.
inline constexpr int kPlayTop = 26, kPlayBottom = 445, kPlayLeft = 8;

void ResetLayout(Game& g);
// The play viewport in screen pixels: inside the play area's frame, where
// the board is drawn.
Rect PlayViewport(const Game& g);
void UsePlayViewport(Game& g);
void UseScreenViewport(Game& g);
// Fit chooses the cell size that fits the board into the play area; Keep
// keeps the current one. Either way the board is placed by the scroll.
enum class CellSizeChoice { Fit, Keep };
void FitBoardView(Game& g, const Board& b, CellSizeChoice size);
void UpdateChannelEdges(Game& g);
void ComputeHalfShift(Game& g, const Board& b);
void ErasePipeStrips(Game& g, const Board& b);
void EraseBoardArea(Game& g, const Board& b);

// Derived positions, in play-viewport coordinates.
int BoardLeft(const Game& g);
int BoardTop(const Game& g);
int CellLeft(const Game& g, int x);
int CellTop(const Game& g, int y);
// Every piece coordinate is an offset from this point; the cell's own pixels
// are offsets 1..CellSize.
Point CellAnchor(const Game& g, int x, int y);
// The cell of the playing area that a screen pixel shows, the inverse of
// CellLeft and CellTop; none for a pixel outside the play viewport (the
// panel, the time bar) or off the board's cells (its frames, the pipes in and
// out, the space around it).
std::optional<CellPos> CellAtScreenPixel(const Game& g, const Board& b, int screenX, int screenY);

}  // namespace pipelink
