#include "display/renderer.h"

#include <array>

#include "display/piece_geometry.h"
#include "game/colours.h"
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
using namespace colour;
constexpr std::array<SquareColours, 6> kSquareColours = {{
    // Fill  lit  lower-left  upper-right
    {kBlack, kBlack, kPlum, kPlumDark},                                // Plain, full colour
    {kBlue, kBlue, kBlueDark, kBlueLight},                             // Plain, dimmed
    {kBlack, kYellow, kPlum, kPlumDark},                               // LinkMember, HighlightMovable true
    {kBlue, kYellow, kBlueDark, kBlueLight},                           // LinkMember, HighlightMovable false
    {kRampRegister3, kRampRegister3, kRampRegister1, kRampRegister4},  // CursorCell, LinkId = 0
    {kYellow, kYellow, kYellowDark, kYellowLight},                     // CursorCell, LinkId <> 0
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
    {kRamp3, kRamp1, kGrey},                       // Plain, full colour, Lit
    {kGreyLight, kGreyDark, kGrey},                // Plain, full colour, not Lit
    {kBlueDark, kBlueLight, kGrey},                // Plain, dimmed
    {kBlueDark, kBlueLight, kYellow},              // LinkMember, HighlightMovable false and not Lit
    {kYellowLight, kYellowDark, kYellow},          // LinkMember, otherwise
    {kRampRegister1, kRampRegister4, kGreyLight},  // CursorCell, LinkId = 0
    {kYellowDark, kYellowLight, kGreyLight},       // CursorCell, LinkId <> 0
}};

bool FullColour(const Game& g, std::int16_t linkId) {
  return g.View.HighlightMovable ? linkId > 0 : linkId == 0;
}

SquareLook SquareLookOf(const Game& g, std::int16_t linkId, PieceStyle style) {
  switch (style) {
    case PieceStyle::Plain:
      return FullColour(g, linkId) ? PlainFull : PlainDimmed;
    case PieceStyle::LinkMember:
      return g.View.HighlightMovable ? MemberHighlightMovable : MemberHighlightFixed;
    case PieceStyle::CursorCell:
      return linkId == 0 ? CursorOnFixed : CursorOnMovable;
  }
  return PlainFull;
}

PipeLook PipeLookOf(const Game& g, bool lit, std::int16_t linkId, PieceStyle style) {
  switch (style) {
    case PieceStyle::Plain:
      if (!FullColour(g, linkId)) return PipePlainDimmed;
      return lit ? PipePlainFullLit : PipePlainFullUnlit;
    case PieceStyle::LinkMember:
      return !g.View.HighlightMovable && !lit ? PipeMemberDimUnlit : PipeMember;
    case PieceStyle::CursorCell:
      return linkId == 0 ? PipeCursorOnFixed : PipeCursorOnMovable;
  }
  return PipePlainFullUnlit;
}

void DrawLines(Graphics& gfx, Point a, const PipeSegments& segs, PipeMeasures m) {
  for (const PipeSegment& s : segs)
    gfx.Line(a.X + Resolve(s.From.X, m), a.Y + Resolve(s.From.Y, m), a.X + Resolve(s.To.X, m),
             a.Y + Resolve(s.To.Y, m));
}

void DrawBars(Graphics& gfx, Point a, const PipeSegments& segs, PipeMeasures m) {
  for (const PipeSegment& s : segs)
    gfx.Bar(a.X + Resolve(s.From.X, m), a.Y + Resolve(s.From.Y, m), a.X + Resolve(s.To.X, m),
            a.Y + Resolve(s.To.Y, m));
}

}  // namespace

void DrawCellSquare(Game& g, Point anchor, bool lit, std::int16_t linkId, PieceStyle style) {
  Graphics& gfx = g.Gfx;
  const SquareColours& c = kSquareColours[SquareLookOf(g, linkId, style)];
  const int s = g.View.CellSize, x = anchor.X, y = anchor.Y;
  const bool doubled = WallsDoubled(s);

  gfx.SetFillStyle(1, lit ? c.FillLit : c.Fill);
  gfx.Bar(x + 1, y + 1, x + s, y + s);

  gfx.SetColor(c.LowerLeft);
  gfx.Line(x + 1, y + 2, x + 1, y + s);
  gfx.Line(x + 1, y + s, x + s, y + s);
  if (doubled) {
    gfx.Line(x + 2, y + 3, x + 2, y + s - 1);
    gfx.Line(x + 2, y + s - 1, x + s - 1, y + s - 1);
  }

  gfx.SetColor(c.UpperRight);
  gfx.Line(x + 1, y + 1, x + s, y + 1);
  gfx.Line(x + s, y + 1, x + s, y + s - 1);
  if (doubled) {
    gfx.Line(x + 2, y + 2, x + s - 1, y + 2);
    gfx.Line(x + s - 1, y + 2, x + s - 1, y + s - 2);
  }
}

void DrawPiece(Game& g, Point anchor, const Cell& cell, PieceStyle style) {
  const Point a = anchor;
  const bool lit = cell.Lit;
  DrawCellSquare(g, a, lit, cell.LinkId, style);
  // A piece hidden by the blackout or a hint shows again only while lit or highlighted.
  if (!cell.Shown && !lit && style == PieceStyle::Plain) return;
  if (cell.Kind == Wall) return;

  Graphics& gfx = g.Gfx;
  const PipeColours& c = kPipeColours[PipeLookOf(g, lit, cell.LinkId, style)];
  const PipeShape& shape = kPipeShapes[cell.Kind];
  const bool doubled = WallsDoubled(g.View.CellSize);
  PipeMeasures m{g.View.ChannelNear, g.View.ChannelFar, g.View.CellSize, 0};
  const int h = (m.ChannelFar - m.ChannelNear) / 2;
  const double step = h / 4.0;

  gfx.SetFillStyle(1, c.Channel);
  if (!lit || style == PieceStyle::LinkMember) DrawBars(gfx, a, shape.ChannelBars, m);

  gfx.SetColor(c.BottomLeft);
  DrawLines(gfx, a, shape.BottomLeftWalls, m);
  if (doubled) DrawLines(gfx, a, shape.DoubledBottomLeft, m);
  // Top-right last: it wins the pixels the two sets share.
  gfx.SetColor(c.TopRight);
  DrawLines(gfx, a, shape.TopRightWalls, m);
  if (doubled) DrawLines(gfx, a, shape.DoubledTopRight, m);

  if (lit) {
    for (m.GradientLine = 1; m.GradientLine <= h; ++m.GradientLine) {
      gfx.SetColor(GradientColour(m.GradientLine, step));
      DrawLines(gfx, a, shape.Gradient, m);
    }
  }
}

void DrawCell(Game& g, const Board& b, int x, int y) {
  DrawPiece(g, CellAnchor(g, x, y), b.At(x, y), PieceStyle::Plain);
}

void DrawCursorLink(Game& g, const Board& b, int x, int y, CursorLook look) {
  const std::int16_t link = b.At(x, y).LinkId;
  auto draw = [&](int cx, int cy, PieceStyle style) {
    DrawPiece(g, CellAnchor(g, cx, cy), b.At(cx, cy), look == CursorLook::Plain ? PieceStyle::Plain : style);
  };
  if (link > 0) {
    for (int cx = 1; cx <= b.Width; ++cx)
      for (int cy = 1; cy <= b.Height; ++cy)
        if (b.At(cx, cy).LinkId == link) draw(cx, cy, PieceStyle::LinkMember);
  }
  draw(x, y, PieceStyle::CursorCell);
}

}  // namespace pipelink
