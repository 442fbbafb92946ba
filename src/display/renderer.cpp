#include "display/renderer.h"

#include <array>

#include "display/piece_geometry.h"
#include "game/game.h"

namespace pipelink {

namespace {

enum SquareLook {
  PlainFull,
  PlainDimmed,
  MemberHighlightMovable,
  MemberHighlightFixed,
  CursorOnFixed,
  CursorOnMovable
};

struct SquareColours {
  int Fill, FillLit, LowerLeft, UpperRight;
};
constexpr std::array<SquareColours, 6> kSquareColours = {{
    // Fill  lit  lower-left  upper-right
    {0, 0, 2, 1},      // Plain, full colour
    {58, 58, 57, 59},  // Plain, dimmed
    {0, 4, 2, 1},      // LinkMember, HighlightMovable true
    {58, 4, 57, 59},   // LinkMember, HighlightMovable false
    {62, 62, 60, 63},  // CursorCell, LinkId = 0
    {4, 4, 3, 5},      // CursorCell, LinkId <> 0
}};

enum PipeLook {
  PipePlainFullLit,
  PipePlainFullUnlit,
  PipePlainDimmed,
  PipeMemberDimUnlit,
  PipeMember,
  PipeCursorOnFixed,
  PipeCursorOnMovable
};

struct PipeColours {
  int TopRight, BottomLeft, Channel;
};
constexpr std::array<PipeColours, 7> kPipeColours = {{
    // top-right  bottom-left  channel
    {14, 12, 7},   // Plain, full colour, Lit
    {56, 6, 7},    // Plain, full colour, not Lit
    {57, 59, 7},   // Plain, dimmed
    {57, 59, 4},   // LinkMember, HighlightMovable false and not Lit
    {5, 3, 4},     // LinkMember, otherwise
    {60, 63, 56},  // CursorCell, LinkId = 0
    {3, 5, 56},    // CursorCell, LinkId <> 0
}};

bool FullColour(const Game& g, std::int16_t LinkId) {
  return g.View.HighlightMovable ? LinkId > 0 : LinkId == 0;
}

SquareLook SquareLookOf(const Game& g, std::int16_t LinkId, PieceStyle style) {
  switch (style) {
    case PieceStyle::Plain:
      return FullColour(g, LinkId) ? PlainFull : PlainDimmed;
    case PieceStyle::LinkMember:
      return g.View.HighlightMovable ? MemberHighlightMovable : MemberHighlightFixed;
    case PieceStyle::CursorCell:
      return LinkId == 0 ? CursorOnFixed : CursorOnMovable;
  }
  return PlainFull;
}

PipeLook PipeLookOf(const Game& g, bool Lit, std::int16_t LinkId, PieceStyle style) {
  switch (style) {
    case PieceStyle::Plain:
      if (!FullColour(g, LinkId)) return PipePlainDimmed;
      return Lit ? PipePlainFullLit : PipePlainFullUnlit;
    case PieceStyle::LinkMember:
      return !g.View.HighlightMovable && !Lit ? PipeMemberDimUnlit : PipeMember;
    case PieceStyle::CursorCell:
      return LinkId == 0 ? PipeCursorOnFixed : PipeCursorOnMovable;
  }
  return PipePlainFullUnlit;
}

void DrawLines(Graphics& gfx, Anchor a, const PipeSegments& segs, PipeVars v) {
  for (const PipeSegment& s : segs)
    gfx.Line(a.x + Eval(s.from.x, v), a.y + Eval(s.from.y, v), a.x + Eval(s.to.x, v), a.y + Eval(s.to.y, v));
}

void DrawBars(Graphics& gfx, Anchor a, const PipeSegments& segs, PipeVars v) {
  for (const PipeSegment& s : segs)
    gfx.Bar(a.x + Eval(s.from.x, v), a.y + Eval(s.from.y, v), a.x + Eval(s.to.x, v), a.y + Eval(s.to.y, v));
}

}  // namespace

void DrawCellSquare(Game& g, Anchor a, bool Lit, std::int16_t LinkId, PieceStyle style) {
  Graphics& gfx = g.Gfx;
  const SquareColours& c = kSquareColours[SquareLookOf(g, LinkId, style)];
  const int S = g.View.CellSize, x = a.x, y = a.y;
  const bool doubled = S >= kDoubleWallsFrom;

  gfx.SetFillStyle(1, Lit ? c.FillLit : c.Fill);
  gfx.Bar(x + 1, y + 1, x + S, y + S);

  gfx.SetColor(c.LowerLeft);
  gfx.Line(x + 1, y + 2, x + 1, y + S);
  gfx.Line(x + 1, y + S, x + S, y + S);
  if (doubled) {
    gfx.Line(x + 2, y + 3, x + 2, y + S - 1);
    gfx.Line(x + 2, y + S - 1, x + S - 1, y + S - 1);
  }

  gfx.SetColor(c.UpperRight);
  gfx.Line(x + 1, y + 1, x + S, y + 1);
  gfx.Line(x + S, y + 1, x + S, y + S - 1);
  if (doubled) {
    gfx.Line(x + 2, y + 2, x + S - 1, y + 2);
    gfx.Line(x + S - 1, y + 2, x + S - 1, y + S - 2);
  }
}

void DrawPiece(Game& g, Anchor a, PieceKind Kind, bool Lit, std::int16_t LinkId, bool Shown,
               PieceStyle style) {
  DrawCellSquare(g, a, Lit, LinkId, style);
  // A piece hidden by the blackout or a hint shows again only while lit or highlighted.
  if (!Shown && !Lit && style == PieceStyle::Plain) return;
  if (Kind == Wall) return;

  Graphics& gfx = g.Gfx;
  const PipeColours& c = kPipeColours[PipeLookOf(g, Lit, LinkId, style)];
  const PipeShape& shape = kPipeShapes[Kind];
  const bool doubled = g.View.CellSize >= kDoubleWallsFrom;
  PipeVars v{g.View.ChannelNear, g.View.ChannelFar, g.View.CellSize, 0};
  const int h = (v.F - v.N) / 2;
  const double step = h / 4.0;

  gfx.SetFillStyle(1, c.Channel);
  if (!Lit || style == PieceStyle::LinkMember) DrawBars(gfx, a, shape.ChannelBars, v);

  gfx.SetColor(c.BottomLeft);
  DrawLines(gfx, a, shape.BottomLeftWalls, v);
  if (doubled) DrawLines(gfx, a, shape.DoubledBottomLeft, v);
  // Top-right last: it wins the pixels the two sets share.
  gfx.SetColor(c.TopRight);
  DrawLines(gfx, a, shape.TopRightWalls, v);
  if (doubled) DrawLines(gfx, a, shape.DoubledTopRight, v);

  if (Lit) {
    for (v.i = 1; v.i <= h; ++v.i) {
      gfx.SetColor(GradientColour(v.i, step));
      DrawLines(gfx, a, shape.Gradient, v);
    }
  }
}

void DrawCell(Game& g, const Board& b, int x, int y) {
  const Cell& c = b.At(x, y);
  DrawPiece(g, CellAnchor(g, x, y), c.Kind, c.Lit, c.LinkId, c.Shown, PieceStyle::Plain);
}

void DrawCursorLink(Game& g, const Board& b, int x, int y, bool Unhighlight) {
  const std::int16_t link = b.At(x, y).LinkId;
  auto draw = [&](int cx, int cy, PieceStyle style) {
    const Cell& c = b.At(cx, cy);
    DrawPiece(g, CellAnchor(g, cx, cy), c.Kind, c.Lit, c.LinkId, c.Shown,
              Unhighlight ? PieceStyle::Plain : style);
  };
  if (link > 0) {
    for (int cx = 1; cx <= b.Width; ++cx)
      for (int cy = 1; cy <= b.Height; ++cy)
        if (b.At(cx, cy).LinkId == link) draw(cx, cy, PieceStyle::LinkMember);
  }
  draw(x, y, PieceStyle::CursorCell);
}

}  // namespace pipelink
