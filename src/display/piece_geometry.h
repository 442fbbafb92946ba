// The pipe of every piece kind as line and bar end points, offsets from the
// cell's drawing anchor, written in the channel's near wall N, far wall F, the
// cell size S and the gradient line i.
#pragma once

#include <array>
#include <initializer_list>

#include "display/layout.h"
#include "game/colours.h"

namespace pipelink {

// Walls and bevels go two lines thick from cell size 23 up, and so do the
// walls of the entry and exit pipes.
constexpr bool WallsDoubled(int cellSize) { return cellSize >= 23; }

// Step i of h steps from a lit channel's wall (or the time bar's edge) in to
// its middle, step = h / 4: the ramp's shade Round(i / step), never below the
// first, so the darkest next to the walls and the brightest in the middle.
inline int GradientColour(int i, double step) {
  int shade = Round(i / step);
  if (shade == 0) shade = 1;
  return colour::kRamp1 - 1 + shade;
}

// What every pipe coordinate is measured in: the channel's walls N and F, the
// cell size S and, for the lit gradient, the line i counted in from a wall.
struct PipeMeasures {
  int ChannelNear, ChannelFar, CellSize, GradientLine;
};

// One coordinate as a sum of the measures:
// TimesNear * N + TimesFar * F + TimesCellSize * S + TimesLine * i + Pixels.
struct PipeOffset {
  int TimesNear = 0, TimesFar = 0, TimesCellSize = 0, TimesLine = 0, Pixels = 0;
  constexpr PipeOffset(int pixels = 0) : Pixels(pixels) {}  // a plain number
  constexpr PipeOffset(int timesNear, int timesFar, int timesCellSize, int timesLine, int pixels)
      : TimesNear(timesNear),
        TimesFar(timesFar),
        TimesCellSize(timesCellSize),
        TimesLine(timesLine),
        Pixels(pixels) {}
};
constexpr PipeOffset operator+(PipeOffset a, PipeOffset b) {
  return {a.TimesNear + b.TimesNear, a.TimesFar + b.TimesFar, a.TimesCellSize + b.TimesCellSize,
          a.TimesLine + b.TimesLine, a.Pixels + b.Pixels};
}
constexpr PipeOffset operator-(PipeOffset a, PipeOffset b) {
  return {a.TimesNear - b.TimesNear, a.TimesFar - b.TimesFar, a.TimesCellSize - b.TimesCellSize,
          a.TimesLine - b.TimesLine, a.Pixels - b.Pixels};
}

constexpr int Resolve(PipeOffset o, PipeMeasures m) {
  return o.TimesNear * m.ChannelNear + o.TimesFar * m.ChannelFar + o.TimesCellSize * m.CellSize +
         o.TimesLine * m.GradientLine + o.Pixels;
}

struct PipePoint {
  PipeOffset X, Y;
};
struct PipeSegment {
  PipePoint From, To;
};
// Up to four segments, in drawing order.
struct PipeSegments {
  std::array<PipeSegment, 4> At{};
  int Count = 0;
  constexpr PipeSegments() = default;
  constexpr PipeSegments(std::initializer_list<PipeSegment> l) {
    for (const PipeSegment& s : l) At[Count++] = s;
  }
  constexpr const PipeSegment* begin() const { return At.data(); }
  constexpr const PipeSegment* end() const { return At.data() + Count; }
};

struct PipeShape {
  PipeSegments ChannelBars, BottomLeftWalls, TopRightWalls, DoubledBottomLeft, DoubledTopRight, Gradient;
};

// The table's letters, one measure each.
namespace pipe_letters {
inline constexpr PipeOffset N{1, 0, 0, 0, 0};
inline constexpr PipeOffset F{0, 1, 0, 0, 0};
inline constexpr PipeOffset S{0, 0, 1, 0, 0};
inline constexpr PipeOffset i{0, 0, 0, 1, 0};
}  // namespace pipe_letters

// Indexed by PieceKind; 0 is unused and a Wall has no pipe. Each kind lists,
// as (x, y)-(x, y) pairs: its channel bars; bottom-left walls; top-right
// walls; doubled bottom-left walls; doubled top-right walls; the gradient's
// lines i in from the walls.
inline constexpr std::array<PipeShape, 8> kPipeShapes = [] {
  using namespace pipe_letters;
  return std::array<PipeShape, 8>{{
      {},
      // Horizontal
      {{{{1, N + 1}, {S, F - 1}}},
       {{{1, F}, {S, F}}},
       {{{1, N}, {S, N}}},
       {{{2, F + 1}, {S - 1, F + 1}}},
       {{{2, N - 1}, {S - 1, N - 1}}},
       {{{1, N + i}, {S, N + i}}, {{1, F - i}, {S, F - i}}}},
      // Vertical
      {{{{N + 1, 1}, {F - 1, S}}},
       {{{N, 1}, {N, S}}},
       {{{F, 1}, {F, S}}},
       {{{N - 1, 2}, {N - 1, S - 1}}},
       {{{F + 1, 2}, {F + 1, S - 1}}},
       {{{N + i, 1}, {N + i, S}}, {{F - i, 1}, {F - i, S}}}},
      // CornerSW
      {{{{1, N + 1}, {F - 1, F - 1}}, {{N + 1, F}, {F - 1, S}}},
       {{{1, F}, {N, F}}, {{N, F}, {N, S}}},
       {{{1, N}, {F, N}}, {{F, N}, {F, S}}},
       {{{2, F + 1}, {N - 1, F + 1}}, {{N - 1, F}, {N - 1, S - 1}}},
       {{{2, N - 1}, {F + 1, N - 1}}, {{F + 1, N}, {F + 1, S - 1}}},
       {{{1, N + i}, {F - i, N + i}},
        {{F - i, N + i}, {F - i, S}},
        {{1, F - i}, {N + i, F - i}},
        {{N + i, F - i}, {N + i, S}}}},
      // CornerNW
      {{{{1, N + 1}, {F - 1, F - 1}}, {{N + 1, 1}, {F - 1, N}}},
       {{{N, 1}, {N, N}}, {{1, F}, {F, F}}},
       {{{1, N}, {N - 1, N}}, {{F, 1}, {F, F}}},
       {{{N - 1, 2}, {N - 1, N - 1}}, {{2, F + 1}, {F + 1, F + 1}}},
       {{{2, N - 1}, {N - 2, N - 1}}, {{F + 1, 2}, {F + 1, F + 1}}},
       {{{F - i, 1}, {F - i, F - i}},
        {{1, F - i}, {F - i, F - i}},
        {{1, N + i}, {N + i, N + i}},
        {{N + i, 1}, {N + i, N + i}}}},
      // CornerNE
      {{{{N + 1, 1}, {F - 1, N}}, {{N + 1, N + 1}, {S, F - 1}}},
       {{{N, 1}, {N, F}}, {{N, F}, {S, F}}},
       {{{F, 1}, {F, N}}, {{F, N}, {S, N}}},
       {{{N - 1, 2}, {N - 1, F + 1}}, {{N, F + 1}, {S - 1, F + 1}}},
       {{{F + 1, 2}, {F + 1, N - 1}}, {{F, N - 1}, {S - 1, N - 1}}},
       {{{N + i, 1}, {N + i, F - i}},
        {{N + i, F - i}, {S, F - i}},
        {{F - i, 1}, {F - i, N + i}},
        {{F - i, N + i}, {S, N + i}}}},
      // CornerSE
      {{{{N + 1, N + 1}, {S, F - 1}}, {{N + 1, F}, {F - 1, S}}},
       {{{N, N + 1}, {N, S}}, {{F, F}, {S, F}}},
       {{{N, N}, {S, N}}, {{F, F + 1}, {F, S}}},
       {{{N - 1, N}, {N - 1, S - 1}}, {{F + 1, F + 1}, {S - 1, F + 1}}},
       {{{N - 1, N - 1}, {S - 1, N - 1}}, {{F + 1, F + 2}, {F + 1, S - 1}}},
       {{{N + i, N + i}, {S, N + i}},
        {{N + i, N + i}, {N + i, S}},
        {{F - i, F - i}, {S, F - i}},
        {{F - i, F - i}, {F - i, S}}}},
      // Wall
      {},
  }};
}();

}  // namespace pipelink
