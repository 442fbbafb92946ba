#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/font8x8.h"

namespace pipelink {
namespace {

using Coord = std::int64_t;
// A coordinate plus a viewport offset needs 33 bits, so the product of two
// differences can need more than 64.
__extension__ using Wide = __int128;

// Ceiling of n / d for n >= 0, d > 0.
Wide CeilDiv(Wide n, Wide d) { return (n + d - 1) / d; }

Coord Abs(Coord v) { return v < 0 ? -v : v; }

bool Adjacent(Coord ax, Coord ay, Coord bx, Coord by) { return Abs(ax - bx) <= 1 && Abs(ay - by) <= 1; }

// Walks a quarter of the outline of an ellipse with semi-axes a, b > 0 from
// (0, b) to (a, 0), y pointing up, by the midpoint rule, and hands each
// pixel to plot once. A pixel whose neighbours on the walk touch each other
// is left out, so the outline stays one pixel thin.
template <typename Plot>
void QuarterOutline(Coord a, Coord b, Plot plot) {
  // The last two pixels are held back until it is known whether the next
  // one makes the newer of them redundant.
  Coord hx[2], hy[2];
  int held = 0;
  auto take = [&](Coord x, Coord y) {
    if (held == 2 && Adjacent(hx[0], hy[0], x, y)) {
      hx[1] = x, hy[1] = y;
      return;
    }
    if (held == 2) {
      plot(hx[0], hy[0]);
      hx[0] = hx[1], hy[0] = hy[1];
      held = 1;
    }
    hx[held] = x, hy[held] = y;
    ++held;
  };

  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b;
  Coord x = 0, y = b;
  // Decision values are kept four times their true size to stay integral.
  Wide dx = 0, dy = 2 * a2 * y;
  Wide d = 4 * b2 - 4 * a2 * b + a2;
  while (dx < dy) {
    take(x, y);
    ++x;
    dx += 2 * b2;
    if (d < 0) {
      d += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      d += 4 * (dx - dy + b2);
    }
  }
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (Wide{y} - 1) * (Wide{y} - 1) - 4 * a2 * b2;
  while (y > 0) {
    take(x, y);
    --y;
    dy -= 2 * a2;
    if (d > 0) {
      d += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      d += 4 * (dx - dy + a2);
    }
  }
  // On the axis the curve is at x = a exactly; a flat ellipse can reach the
  // axis short of it.
  for (; x <= a; ++x) take(x, 0);
  for (int i = 0; i < held; ++i) plot(hx[i], hy[i]);
}

// Which directions from the centre an arc covers: the angle, counter-clockwise
// from 3 o'clock as seen on screen, lies in [from, from + span].
class ArcRange {
 public:
  ArcRange(int from, int to) {
    const Coord span = Coord{to} - from;
    whole_ = span >= 360;
    from_ = static_cast<double>(((from % 360) + 360) % 360);
    span_ = static_cast<double>(((span % 360) + 360) % 360);
  }
  // (dx, dy) with dy pointing up, not both zero.
  bool Contains(Coord dx, Coord dy) const {
    if (whole_) return true;
    double d = AngleOf(dx, dy) - from_;
    if (d < 0) d += 360;
    return d <= span_;
  }

 private:
  // Exact on the axes and diagonals, where arcs usually start and end.
  static double AngleOf(Coord dx, Coord dy) {
    if (dy == 0) return dx > 0 ? 0 : 180;
    if (dx == 0) return dy > 0 ? 90 : 270;
    if (Abs(dx) == Abs(dy)) return dx > 0 ? (dy > 0 ? 45 : 315) : (dy > 0 ? 135 : 225);
    const double deg =
        std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * (180 / std::numbers::pi);
    return deg < 0 ? deg + 360 : deg;
  }

  bool whole_;
  double from_, span_;
};

}  // namespace

Rgb6 DefaultRegister(int reg) {
  // rgbRGB: the high bits give two thirds of full scale, the low bits one third.
  auto level = [reg](int hi, int lo) {
    return static_cast<std::uint8_t>(((reg >> hi) & 1) * 42 + ((reg >> lo) & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

Graphics::Graphics() { Reset(); }

void Graphics::Reset() {
  pixels_.fill(0);
  for (int r = 0; r < kRegisters; ++r) registers_[r] = DefaultRegister(r);
  SetViewPort(0, 0, kWidth - 1, kHeight - 1, true);
  colour_ = 15;
  fill_ = 15;
  bk_ = 0;
  ++generation_;
}

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  view_ = {x1, y1, x2, y2, clip};
  if (x2 < x1 || y2 < y1) {
    clip_x1_ = clip_y1_ = 0;
    clip_x2_ = clip_y2_ = -1;
    return;
  }
  clip_x1_ = clip ? std::max(x1, 0) : 0;
  clip_y1_ = clip ? std::max(y1, 0) : 0;
  clip_x2_ = clip ? std::min(x2, kWidth - 1) : kWidth - 1;
  clip_y2_ = clip ? std::min(y2, kHeight - 1) : kHeight - 1;
}

void Graphics::ClearViewPort() {
  // The viewport's own rectangle, whether or not drawing is clipped to it.
  if (view_.x2 < view_.x1 || view_.y2 < view_.y1) return;
  FillRect(view_.x1, view_.y1, view_.x2, view_.y2, 0);
}

void Graphics::ClearDevice() {
  pixels_.fill(0);
  ++generation_;
}

void Graphics::SetBkColor(int c) { bk_ = c; }
void Graphics::SetColor(int c) { colour_ = c; }
void Graphics::SetFillStyle(int, int c) { fill_ = c; }

void Graphics::FillRect(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e) {
  const Coord ax = std::max<Coord>(std::min(x1, x2), clip_x1_);
  const Coord bx = std::min<Coord>(std::max(x1, x2), clip_x2_);
  const Coord ay = std::max<Coord>(std::min(y1, y2), clip_y1_);
  const Coord by = std::min<Coord>(std::max(y1, y2), clip_y2_);
  if (ax > bx || ay > by) return;
  for (Coord y = ay; y <= by; ++y) std::memset(&pixels_[y * kWidth + ax], e, bx - ax + 1);
  ++generation_;
}

void Graphics::PutPixel(int x, int y, int c) {
  const Coord sx = ScreenX(x), sy = ScreenY(y);
  if (!Visible(sx, sy)) return;
  pixels_[sy * kWidth + sx] = static_cast<std::uint8_t>(c & 15);
  ++generation_;
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  FillRect(ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2), fill_ & 15);
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  DrawLine(ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2), colour_ & 15);
}

void Graphics::DrawLine(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e) {
  if (x1 == x2 || y1 == y2) return FillRect(x1, y1, x2, y2, e);

  // Walk along the major axis u, always from the end with the smaller u, so
  // that both directions give the same pixels. The minor coordinate of step
  // t is v1 + sign * m(t), m(t) = floor((2 t a + du) / (2 du)): the nearest
  // pixel, halves rounded away from the start.
  const bool steep = Abs(y2 - y1) > Abs(x2 - x1);
  Coord u1 = steep ? y1 : x1, v1 = steep ? x1 : y1;
  Coord u2 = steep ? y2 : x2, v2 = steep ? x2 : y2;
  if (u1 > u2) std::swap(u1, u2), std::swap(v1, v2);
  const Coord du = u2 - u1, a = Abs(v2 - v1);
  const int sign = v2 > v1 ? 1 : -1;
  const Coord ulo = steep ? clip_y1_ : clip_x1_, uhi = steep ? clip_y2_ : clip_x2_;
  const Coord vlo = steep ? clip_x1_ : clip_y1_, vhi = steep ? clip_x2_ : clip_y2_;

  // Steps inside the clip rectangle along u...
  Coord tmin = std::max<Coord>(0, ulo - u1), tmax = std::min<Coord>(du, uhi - u1);
  if (tmin > tmax) return;
  // ...and along v, where m(t) must lie in [mlo, mhi].
  const Coord mlo = sign > 0 ? vlo - v1 : v1 - vhi;
  const Coord mhi = sign > 0 ? vhi - v1 : v1 - vlo;
  if (mhi < 0 || mlo > a || mlo > mhi) return;
  // m(t) >= k exactly when t >= (2k - 1) du / 2a; m(t) <= k when t < (2k + 1) du / 2a.
  if (mlo > 0) tmin = std::max<Coord>(tmin, CeilDiv((2 * Wide{mlo} - 1) * du, 2 * Wide{a}));
  if (mhi < a) tmax = std::min<Coord>(tmax, CeilDiv((2 * Wide{mhi} + 1) * du, 2 * Wide{a}) - 1);
  if (tmin > tmax) return;

  const Wide start = 2 * Wide{tmin} * a + du;
  Coord m = static_cast<Coord>(start / (2 * Wide{du}));
  Coord rest = static_cast<Coord>(start % (2 * Wide{du}));
  const Coord stride = steep ? 1 : kWidth;  // one step of v in the framebuffer
  const Coord step = steep ? kWidth : 1;    // one step of u
  std::uint8_t* p = &pixels_[(steep ? (u1 + tmin) * kWidth + (v1 + sign * m)  //
                                    : (v1 + sign * m) * kWidth + (u1 + tmin))];
  for (Coord t = tmin;; ++t) {
    *p = e;
    if (t == tmax) break;
    p += step;
    rest += 2 * a;
    if (rest >= 2 * du) {
      rest -= 2 * du;
      p += sign * stride;
    }
  }
  ++generation_;
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x1, y2, x2, y2);
  Line(x1, y1, x1, y2);
}

void Graphics::Circle(int x, int y, int r) { EllipseArc(ScreenX(x), ScreenY(y), 0, 360, r, r, colour_ & 15); }

void Graphics::Arc(int x, int y, int from, int to, int r) {
  EllipseArc(ScreenX(x), ScreenY(y), from, to, r, r, colour_ & 15);
}

void Graphics::Ellipse(int x, int y, int from, int to, int rx, int ry) {
  EllipseArc(ScreenX(x), ScreenY(y), from, to, rx, ry, colour_ & 15);
}

void Graphics::EllipseArc(Coord cx, Coord cy, int from, int to, int rx, int ry, std::uint8_t e) {
  if (rx < 0 || ry < 0) return;
  if (cx + rx < clip_x1_ || cx - rx > clip_x2_ || cy + ry < clip_y1_ || cy - ry > clip_y2_) return;
  const ArcRange arc(from, to);
  bool drawn = false;
  // (dx, dy) from the centre, dy pointing up as the angles do.
  auto put = [&](Coord dx, Coord dy) {
    const Coord sx = cx + dx, sy = cy - dy;
    if (!Visible(sx, sy)) return;
    pixels_[sy * kWidth + sx] = e;
    drawn = true;
  };
  auto mirrored = [&](Coord dx, Coord dy) {
    if (arc.Contains(dx, dy)) put(dx, dy);
    if (dx != 0 && arc.Contains(-dx, dy)) put(-dx, dy);
    if (dy != 0 && arc.Contains(-dx, -dy)) put(-dx, -dy);
    if (dx != 0 && dy != 0 && arc.Contains(dx, -dy)) put(dx, -dy);
  };

  if (rx == 0 && ry == 0) {
    put(0, 0);
  } else if (rx == 0 || ry == 0) {
    // A flat figure is a line through the centre; the centre belongs to
    // whichever half of it is drawn.
    const bool flat = ry == 0;
    const Coord reach = flat ? rx : ry;
    if (arc.Contains(flat ? 1 : 0, flat ? 0 : 1) || arc.Contains(flat ? -1 : 0, flat ? 0 : -1)) put(0, 0);
    for (Coord i = 1; i <= reach; ++i) mirrored(flat ? i : 0, flat ? 0 : i);
  } else {
    QuarterOutline(rx, ry, mirrored);
  }
  if (drawn) ++generation_;
}

void Graphics::OutTextXY(int x, int y, std::string_view s) {
  const Coord top = ScreenY(y);
  if (top + 7 < clip_y1_ || top > clip_y2_) return;
  bool drawn = false;
  Coord left = ScreenX(x);
  for (const char ch : s) {
    if (left > clip_x2_) break;
    if (left + 7 >= clip_x1_) {
      const std::array<std::uint8_t, 8> glyph = Font8x8Glyph(static_cast<unsigned char>(ch));
      for (int row = 0; row < 8; ++row) {
        const Coord sy = top + row;
        if (glyph[row] == 0 || sy < clip_y1_ || sy > clip_y2_) continue;
        for (int col = 0; col < 8; ++col) {
          const Coord sx = left + col;
          if ((glyph[row] & (0x80 >> col)) && sx >= clip_x1_ && sx <= clip_x2_) {
            pixels_[sy * kWidth + sx] = static_cast<std::uint8_t>(colour_ & 15);
            drawn = true;
          }
        }
      }
    }
    left += 8;
  }
  if (drawn) ++generation_;
}

void Graphics::SetRGBPalette(int reg, int r, int g, int b) {
  registers_[reg & 63] = {static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                          static_cast<std::uint8_t>(b & 63)};
  ++generation_;
}

std::uint8_t Graphics::EntryAt(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return pixels_[y * kWidth + x];
}

std::uint32_t Graphics::EntryRgb(int entry) const {
  const Rgb6 c = registers_[kEntryRegister[entry & 15]];
  return (std::uint32_t{Expand6(c.r)} << 16) | (std::uint32_t{Expand6(c.g)} << 8) | Expand6(c.b);
}

void Graphics::ToRgb(std::uint32_t* out) const {
  std::array<std::uint32_t, 16> lut;
  for (int e = 0; e < 16; ++e) lut[e] = EntryRgb(e);
  for (int i = 0; i < kWidth * kHeight; ++i) out[i] = lut[pixels_[i] & 15];
}

}  // namespace pipelink
