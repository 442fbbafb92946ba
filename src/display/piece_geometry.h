// The pipe of every piece kind as line and bar end points, offsets from the
// cell's drawing anchor, written in the channel's near wall N, far wall F, the
// cell size S and the gradient step i.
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

// n*N + f*F + s*S + di*i + c
struct Term {
  int n = 0, f = 0, s = 0, di = 0, c = 0;
  constexpr Term(int k = 0) : c(k) {}  // a plain number
  constexpr Term(int n_, int f_, int s_, int di_, int c_) : n(n_), f(f_), s(s_), di(di_), c(c_) {}
};
constexpr Term operator+(Term a, Term b) { return {a.n + b.n, a.f + b.f, a.s + b.s, a.di + b.di, a.c + b.c}; }
constexpr Term operator-(Term a, Term b) { return {a.n - b.n, a.f - b.f, a.s - b.s, a.di - b.di, a.c - b.c}; }

struct PipeVars {
  int N, F, S, i;
};
constexpr int Eval(Term t, PipeVars v) { return t.n * v.N + t.f * v.F + t.s * v.S + t.di * v.i + t.c; }

struct PipePoint {
  Term X, Y;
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

namespace pipe_terms {
inline constexpr Term N{1, 0, 0, 0, 0};
inline constexpr Term F{0, 1, 0, 0, 0};
inline constexpr Term S{0, 0, 1, 0, 0};
inline constexpr Term i{0, 0, 0, 1, 0};
}  // namespace pipe_terms

// Indexed by PieceKind; 0 is unused and a Wall has no pipe. Each kind lists,
// as (x, y)-(x, y) pairs: its channel bars; bottom-left walls; top-right
// walls; doubled bottom-left walls; doubled top-right walls; gradient lines
// for step i.
inline constexpr std::array<PipeShape, 8> kPipeShapes = [] {
  using namespace pipe_terms;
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
