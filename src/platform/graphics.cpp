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

// The midpoint rule's walk over a quarter outline (see QuarterWalk), one
// pixel at a time from any pixel of it.
struct MidpointSteps {
  // region 1: a pixel a column; 2: a pixel a row; 3: along the axis.
  MidpointSteps(Wide a2, Wide b2, Coord x0, Coord y0, int r) : a2(a2), b2(b2), x(x0), y(y0), region(r) {
    dx = 2 * b2 * x, dy = 2 * a2 * y;
    if (region == 1)
      d = 4 * b2 * (Wide{x} + 1) * (Wide{x} + 1) + a2 * (2 * Wide{y} - 1) * (2 * Wide{y} - 1) - 4 * a2 * b2;
    else
      RowDecision();
  }
  void RowDecision() {
    d = b2 * (2 * Wide{x} + 1) * (2 * Wide{x} + 1) + 4 * a2 * (Wide{y} - 1) * (Wide{y} - 1) - 4 * a2 * b2;
  }
  void Next() {
    if (region == 1) {
      ++x;
      dx += 2 * b2;
      if (d < 0) {
        d += 4 * (dx + b2);
      } else {
        --y;
        dy -= 2 * a2;
        d += 4 * (dx - dy + b2);
      }
      if (dx >= dy) {
        region = y > 0 ? 2 : 3;
        RowDecision();
      }
    } else if (region == 2) {
      --y;
      dy -= 2 * a2;
      if (d > 0) {
        d += 4 * (a2 - dy);
      } else {
        ++x;
        dx += 2 * b2;
        d += 4 * (dx - dy + a2);
      }
      if (y == 0) region = 3;
    } else {
      ++x;
    }
  }

  Wide a2, b2;
  Coord x, y;
  int region;
  // Decision values are kept four times their true size to stay integral.
  Wide d = 0, dx = 0, dy = 0;
};

// A quarter of the outline of an ellipse with semi-axes a, b > 0, from (0, b)
// to (a, 0), y pointing up, by the midpoint rule: first one pixel per column
// while the curve is flatter than a diagonal, then one per row down to row 1,
// then along the axis to x = a (a flat ellipse can reach the axis short of
// it). The walk can start at any of its pixels, found from the curve
// directly, so a huge figure costs only the part of it that is looked at.
class QuarterWalk {
 public:
  QuarterWalk(Coord a, Coord b) : a_(a), a2_(Wide{a} * a), b2_(Wide{b} * b) {
    // The first column where the walk is as steep as a diagonal.
    xt_ = FirstIndex(0, a_, [&](Coord x) { return b2_ * x >= a2_ * RowAt(x); });
    yt_ = RowAt(xt_);
    x0_ = yt_ == 0 ? xt_ : ColumnAt(0);
    n12_ = xt_ + yt_;
  }

  Coord Size() const { return n12_ + std::max<Coord>(0, a_ - x0_ + 1); }

  // The first and last places of the walk's pixels inside [xlo, xhi] x
  // [ylo, yhi]; first > last when none. The walk is monotone, so they are
  // one stretch of it.
  void Within(Coord xlo, Coord xhi, Coord ylo, Coord yhi, Coord& first, Coord& last) const {
    first = Size(), last = -1;
    auto take = [&](Coord f, Coord l) {
      if (f > l) return;
      first = std::min(first, f), last = std::max(last, l);
    };
    // Place x holds column x, its row falling.
    take(std::max({Coord{0}, xlo, FirstIndex(0, xt_, [&](Coord x) { return RowAt(x) <= yhi; })}),
         std::min({xt_ - 1, xhi, FirstIndex(0, xt_, [&](Coord x) { return RowAt(x) < ylo; }) - 1}));
    // Place xt + k holds row yt - k, its column rising.
    auto column = [&](Coord i) { return i == xt_ ? xt_ : ColumnAt(yt_ - (i - xt_)); };
    take(std::max({xt_, xt_ + yt_ - yhi, FirstIndex(xt_, n12_, [&](Coord i) { return column(i) >= xlo; })}),
         std::min({n12_ - 1, xt_ + yt_ - ylo,
                   FirstIndex(xt_, n12_, [&](Coord i) { return column(i) > xhi; }) - 1}));
    if (ylo <= 0 && yhi >= 0) take(n12_ + std::max<Coord>(0, xlo - x0_), n12_ + std::min(a_, xhi) - x0_);
  }

  // Hands plot the pixels of places first..last, stepping as the midpoint
  // rule does from the first of them.
  template <typename Plot>
  void Walk(Coord first, Coord last, Plot plot) const {
    Coord x, y;
    int region;
    if (first < xt_) {
      x = first, y = RowAt(first), region = 1;
    } else if (first < n12_) {
      y = yt_ - (first - xt_), x = y == yt_ ? xt_ : ColumnAt(y), region = 2;
    } else {
      x = x0_ + (first - n12_), y = 0, region = 3;
    }
    MidpointSteps steps(a2_, b2_, x, y, region);
    for (Coord i = first; i <= last; ++i) {
      plot(steps.x, steps.y);
      steps.Next();
    }
  }

 private:
  // A step of the walk moves its row (or column) by at most one, so where the
  // curve falls faster the walk lags behind it; it catches up within this
  // many steps.
  static constexpr Coord kLag = 4;

  // The first i in [lo, hi) where a predicate that turns true once holds; hi when none.
  template <typename Pred>
  static Coord FirstIndex(Coord lo, Coord hi, Pred pred) {
    while (lo < hi) {
      const Coord mid = lo + (hi - lo) / 2;
      if (pred(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  // The largest k >= 0 with m k^2 < r (<= r when inclusive); -1 when none.
  static Coord Root(Wide m, Wide r, bool inclusive) {
    auto fits = [&](Wide k) { return inclusive ? m * k * k <= r : m * k * k < r; };
    if (!fits(0)) return -1;
    Coord k = static_cast<Coord>(std::sqrt(static_cast<long double>(r) / static_cast<long double>(m)));
    while (k > 0 && !fits(k)) --k;
    while (fits(Wide{k} + 1)) ++k;
    return k;
  }

  // The highest row n >= 0 whose midpoint (x, n - 1/2) lies inside the curve.
  Coord RowOf(Coord x) const {
    const Coord k = Root(a2_, 4 * b2_ * (a2_ - Wide{x} * x), false);
    return k <= 0 ? 0 : (k + 1) / 2;
  }
  // The first column m whose midpoint (m + 1/2, y) lies outside the curve.
  Coord ColumnOf(Coord y) const { return (Root(b2_, 4 * a2_ * (b2_ - Wide{y} * y), true) + 1) / 2; }

  // The walk's row in column x (x <= xt): RowOf, or a step below the row
  // before where the curve fell faster.
  Coord RowAt(Coord x) const {
    Coord y = RowOf(x);
    for (Coord j = std::max<Coord>(0, x - kLag); j < x; ++j) y = std::max(y, RowOf(j) - (x - j));
    return y;
  }
  // The walk's column in row y (y < yt; 0 for where the axis starts): it
  // starts at xt and moves at most a column a row toward ColumnOf.
  Coord ColumnAt(Coord y) const {
    const Coord k = yt_ - y;
    Coord x = xt_ + k;
    for (Coord j = std::max<Coord>(1, k - kLag); j <= k; ++j)
      x = std::min(x, std::max(xt_, ColumnOf(yt_ - j)) + (k - j));
    return x;
  }

  Coord a_;
  Wide a2_, b2_;
  Coord xt_ = 0, yt_ = 0, x0_ = 0, n12_ = 0;
};

// The walk's pixels pass through here on their way to plot: a pixel whose
// neighbours on the walk touch each other is left out, so the outline stays
// one pixel thin. The decision looks only a pixel either way, so a stretch of
// the walk started a few pixels early comes out as in the whole walk.
template <typename Plot>
class Thinner {
 public:
  explicit Thinner(Plot plot) : plot_(plot) {}
  void Take(Coord x, Coord y) {
    // The last two pixels are held back until it is known whether the next
    // one makes the newer of them redundant.
    if (held_ == 2 && Adjacent(hx_[0], hy_[0], x, y)) {
      hx_[1] = x, hy_[1] = y;
      return;
    }
    if (held_ == 2) {
      plot_(hx_[0], hy_[0]);
      hx_[0] = hx_[1], hy_[0] = hy_[1];
      held_ = 1;
    }
    hx_[held_] = x, hy_[held_] = y;
    ++held_;
  }
  void Finish() {
    for (int i = 0; i < held_; ++i) plot_(hx_[i], hy_[i]);
    held_ = 0;
  }

 private:
  Plot plot_;
  Coord hx_[2] = {}, hy_[2] = {};
  int held_ = 0;
};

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

// Where in p[0..n) a byte differs from e: the first, or the last; n when none.
std::size_t FirstOther(const std::uint8_t* p, std::size_t n, std::uint8_t e) {
  std::uint64_t word;
  std::memset(&word, e, sizeof word);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w != word) break;
  }
  for (; i < n; ++i)
    if (p[i] != e) return i;
  return n;
}

std::size_t LastOther(const std::uint8_t* p, std::size_t n, std::uint8_t e) {
  std::uint64_t word;
  std::memset(&word, e, sizeof word);
  std::size_t i = n;
  for (; i >= 8; i -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i - 8, 8);
    if (w != word) break;
  }
  while (i > 0)
    if (p[--i] != e) return i;
  return n;
}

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
  const std::uint64_t generation = generation_;
  SetViewPort(0, 0, kWidth - 1, kHeight - 1, true);
  FillRect(0, 0, kWidth - 1, kHeight - 1, 0);
  for (int r = 0; r < kRegisters; ++r) {
    const Rgb6 d = DefaultRegister(r);
    SetRGBPalette(r, d.r, d.g, d.b);
  }
  colour_ = 15;
  fill_ = 15;
  bk_ = 0;
  // The start is one change, not many.
  if (generation_ != generation) generation_ = generation + 1;
}

void Graphics::Changed(Coord x1, Coord y1, Coord x2, Coord y2) {
  if (changes_.x1 > changes_.x2) {
    changes_.x1 = static_cast<int>(x1), changes_.y1 = static_cast<int>(y1);
    changes_.x2 = static_cast<int>(x2), changes_.y2 = static_cast<int>(y2);
  } else {
    changes_.x1 = std::min(changes_.x1, static_cast<int>(x1));
    changes_.y1 = std::min(changes_.y1, static_cast<int>(y1));
    changes_.x2 = std::max(changes_.x2, static_cast<int>(x2));
    changes_.y2 = std::max(changes_.y2, static_cast<int>(y2));
  }
  ++generation_;
}

Graphics::Changes Graphics::TakeChanges() {
  const Changes taken = changes_;
  changes_ = Changes{};
  return taken;
}

void Graphics::SetDrawingClock(DrawingClock* clock) {
  clock_ = clock;
  debt_ns_ = 0;
}

void Graphics::SettleDrawing() {
  if (!clock_ || debt_ns_ < 1000) return;
  const std::int64_t us = debt_ns_ / 1000;
  debt_ns_ -= us * 1000;
  clock_->Spend(us);
}

void Graphics::Charge(Coord pixels) {
  ++work_.calls;
  work_.pixels += pixels;
  if (pixels == 0) ++work_.empty_calls;
  if (!clock_) return;
  debt_ns_ += pixels == 0 ? kEmptyCallNs : kCallNs + kPixelNs * pixels;
  // Last in every drawing call: the clock may run a timed hook, or end the run.
  if (debt_ns_ >= kQuantumNs) SettleDrawing();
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
  Coord pixels = 0;
  if (view_.x2 >= view_.x1 && view_.y2 >= view_.y1) {
    const int x1 = clip_x1_, y1 = clip_y1_, x2 = clip_x2_, y2 = clip_y2_;
    clip_x1_ = std::max(view_.x1, 0), clip_y1_ = std::max(view_.y1, 0);
    clip_x2_ = std::min(view_.x2, kWidth - 1), clip_y2_ = std::min(view_.y2, kHeight - 1);
    pixels = FillRect(view_.x1, view_.y1, view_.x2, view_.y2, 0);
    clip_x1_ = x1, clip_y1_ = y1, clip_x2_ = x2, clip_y2_ = y2;
  }
  Charge(pixels);
}

void Graphics::ClearDevice() {
  const int x1 = clip_x1_, y1 = clip_y1_, x2 = clip_x2_, y2 = clip_y2_;
  clip_x1_ = clip_y1_ = 0, clip_x2_ = kWidth - 1, clip_y2_ = kHeight - 1;
  const Coord pixels = FillRect(0, 0, kWidth - 1, kHeight - 1, 0);
  clip_x1_ = x1, clip_y1_ = y1, clip_x2_ = x2, clip_y2_ = y2;
  Charge(pixels);
}

void Graphics::SetBkColor(int c) { bk_ = c; }
void Graphics::SetColor(int c) { colour_ = c; }
void Graphics::SetFillStyle(int, int c) { fill_ = c; }

Coord Graphics::FillRect(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e) {
  const Coord ax = std::max<Coord>(std::min(x1, x2), clip_x1_);
  const Coord bx = std::min<Coord>(std::max(x1, x2), clip_x2_);
  const Coord ay = std::max<Coord>(std::min(y1, y2), clip_y1_);
  const Coord by = std::min<Coord>(std::max(y1, y2), clip_y2_);
  if (ax > bx || ay > by) return 0;
  const std::size_t n = static_cast<std::size_t>(bx - ax + 1);
  Coord cx1 = bx + 1, cx2 = ax - 1, cy1 = -1, cy2 = -1;
  for (Coord y = ay; y <= by; ++y) {
    std::uint8_t* row = &pixels_[y * kWidth + ax];
    const std::size_t first = FirstOther(row, n, e);
    if (first == n) continue;
    const std::size_t last = LastOther(row, n, e);
    std::memset(row + first, e, last - first + 1);
    cx1 = std::min<Coord>(cx1, ax + static_cast<Coord>(first));
    cx2 = std::max<Coord>(cx2, ax + static_cast<Coord>(last));
    if (cy1 < 0) cy1 = y;
    cy2 = y;
  }
  if (cy1 >= 0) Changed(cx1, cy1, cx2, cy2);
  return static_cast<Coord>(n) * (by - ay + 1);
}

void Graphics::PutPixel(int x, int y, int c) {
  const Coord sx = ScreenX(x), sy = ScreenY(y);
  const bool visible = Visible(sx, sy);
  if (visible) Write(sx, sy, static_cast<std::uint8_t>(c & 15));
  Charge(visible ? 1 : 0);
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  Charge(FillRect(ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2), fill_ & 15));
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  Charge(DrawLine(ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2), colour_ & 15));
}

Coord Graphics::DrawLine(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e) {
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
  if (tmin > tmax) return 0;
  // ...and along v, where m(t) must lie in [mlo, mhi].
  const Coord mlo = sign > 0 ? vlo - v1 : v1 - vhi;
  const Coord mhi = sign > 0 ? vhi - v1 : v1 - vlo;
  if (mhi < 0 || mlo > a || mlo > mhi) return 0;
  // m(t) >= k exactly when t >= (2k - 1) du / 2a; m(t) <= k when t < (2k + 1) du / 2a.
  if (mlo > 0) tmin = std::max<Coord>(tmin, CeilDiv((2 * Wide{mlo} - 1) * du, 2 * Wide{a}));
  if (mhi < a) tmax = std::min<Coord>(tmax, CeilDiv((2 * Wide{mhi} + 1) * du, 2 * Wide{a}) - 1);
  if (tmin > tmax) return 0;

  const Wide start = 2 * Wide{tmin} * a + du;
  Coord m = static_cast<Coord>(start / (2 * Wide{du}));
  Coord rest = static_cast<Coord>(start % (2 * Wide{du}));
  const Coord stride = steep ? 1 : kWidth;  // one step of v in the framebuffer
  const Coord step = steep ? kWidth : 1;    // one step of u
  std::uint8_t* const base = pixels_.data();
  std::uint8_t* p = &pixels_[(steep ? (u1 + tmin) * kWidth + (v1 + sign * m)  //
                                    : (v1 + sign * m) * kWidth + (u1 + tmin))];
  // The walk is monotone in x and y, so its first and last changed pixels
  // span the box of all its changes.
  std::uint8_t *first = nullptr, *last = nullptr;
  for (Coord t = tmin;; ++t) {
    if (*p != e) {
      *p = e;
      if (!first) first = p;
      last = p;
    }
    if (t == tmax) break;
    p += step;
    rest += 2 * a;
    if (rest >= 2 * du) {
      rest -= 2 * du;
      p += sign * stride;
    }
  }
  if (first) {
    const Coord f = first - base, l = last - base;
    Changed(std::min(f % kWidth, l % kWidth), std::min(f / kWidth, l / kWidth),
            std::max(f % kWidth, l % kWidth), std::max(f / kWidth, l / kWidth));
  }
  return tmax - tmin + 1;
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  const Coord ax = ScreenX(x1), ay = ScreenY(y1), bx = ScreenX(x2), by = ScreenY(y2);
  const std::uint8_t e = colour_ & 15;
  Charge(DrawLine(ax, ay, bx, ay, e) + DrawLine(bx, ay, bx, by, e) + DrawLine(ax, by, bx, by, e) +
         DrawLine(ax, ay, ax, by, e));
}

void Graphics::Circle(int x, int y, int r) {
  Charge(EllipseArc(ScreenX(x), ScreenY(y), 0, 360, r, r, colour_ & 15));
}

void Graphics::Arc(int x, int y, int from, int to, int r) {
  Charge(EllipseArc(ScreenX(x), ScreenY(y), from, to, r, r, colour_ & 15));
}

void Graphics::Ellipse(int x, int y, int from, int to, int rx, int ry) {
  Charge(EllipseArc(ScreenX(x), ScreenY(y), from, to, rx, ry, colour_ & 15));
}

Coord Graphics::EllipseArc(Coord cx, Coord cy, int from, int to, int rx, int ry, std::uint8_t e) {
  // Up to this size a figure is walked whole; beyond it, each quarter only
  // where it can be seen.
  constexpr Coord kWholeWalk = 2048;
  if (rx < 0 || ry < 0) return 0;
  if (cx + rx < clip_x1_ || cx - rx > clip_x2_ || cy + ry < clip_y1_ || cy - ry > clip_y2_) return 0;
  const ArcRange arc(from, to);
  Coord written = 0;
  // (dx, dy) from the centre, dy pointing up as the angles do.
  auto put = [&](Coord dx, Coord dy) {
    const Coord sx = cx + dx, sy = cy - dy;
    if (!Visible(sx, sy) || !arc.Contains(dx, dy)) return;
    Write(sx, sy, e);
    ++written;
  };
  // The range of |dx| (or |dy|) that reaches the clip rectangle on the side
  // of the centre given by sign.
  auto reach = [](Coord c, int sign, Coord lo, Coord hi, Coord& from, Coord& to) {
    from = std::max<Coord>(0, sign > 0 ? lo - c : c - hi);
    to = sign > 0 ? hi - c : c - lo;
  };
  // The four mirror images of the quarter; the axes belong to the first
  // quarters that reach them, so no pixel is drawn twice.
  struct Quarter {
    int sx, sy;
    bool axisX, axisY;  // whether it draws the pixels with dx = 0, dy = 0
  };
  constexpr Quarter kQuarters[] = {
      {1, 1, true, true}, {-1, 1, false, true}, {-1, -1, true, false}, {1, -1, false, false}};

  if (rx == 0 && ry == 0) {
    if (Visible(cx, cy)) Write(cx, cy, e), ++written;
  } else if (rx == 0 || ry == 0) {
    // A flat figure is a line through the centre; the centre belongs to
    // whichever half of it is drawn.
    const bool flat = ry == 0;
    const Coord length = flat ? rx : ry;
    const Coord c = flat ? cx : cy;
    const Coord lo = flat ? clip_x1_ : clip_y1_, hi = flat ? clip_x2_ : clip_y2_;
    if (arc.Contains(flat ? 1 : 0, flat ? 0 : 1) || arc.Contains(flat ? -1 : 0, flat ? 0 : -1)) {
      const Coord sx = cx, sy = cy;
      if (Visible(sx, sy)) Write(sx, sy, e), ++written;
    }
    for (int sign : {1, -1}) {
      Coord from, to;
      // Screen x grows with dx, screen y falls with dy.
      reach(c, flat ? sign : -sign, lo, hi, from, to);
      for (Coord i = std::max<Coord>(1, from); i <= std::min(length, to); ++i)
        put(flat ? sign * i : 0, flat ? 0 : sign * i);
    }
  } else if (Coord{rx} + ry <= kWholeWalk) {
    // Small enough to walk whole: once, into all four quarters.
    Thinner thin([&](Coord x, Coord y) {
      for (const Quarter& q : kQuarters)
        if ((x != 0 || q.axisX) && (y != 0 || q.axisY)) put(q.sx * x, q.sy * y);
    });
    MidpointSteps steps(Wide{rx} * rx, Wide{ry} * ry, 0, ry, 1);
    for (; steps.region != 3 || steps.x <= rx; steps.Next()) thin.Take(steps.x, steps.y);
    thin.Finish();
  } else {
    const QuarterWalk walk(rx, ry);
    for (const Quarter& q : kQuarters) {
      Coord xlo, xhi, ylo, yhi;
      reach(cx, q.sx, clip_x1_, clip_x2_, xlo, xhi);
      reach(cy, -q.sy, clip_y1_, clip_y2_, ylo, yhi);
      Coord first, last;
      walk.Within(xlo, xhi, ylo, yhi, first, last);
      if (first > last) continue;
      Thinner thin([&](Coord x, Coord y) {
        if ((x != 0 || q.axisX) && (y != 0 || q.axisY)) put(q.sx * x, q.sy * y);
      });
      walk.Walk(std::max<Coord>(0, first - 3), std::min(walk.Size() - 1, last + 3),
                [&](Coord x, Coord y) { thin.Take(x, y); });
      thin.Finish();
    }
  }
  return written;
}

void Graphics::OutTextXY(int x, int y, std::string_view s) {
  const Coord top = ScreenY(y);
  Coord written = 0;
  if (top + 7 < clip_y1_ || top > clip_y2_) return Charge(0);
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
            Write(sx, sy, static_cast<std::uint8_t>(colour_ & 15));
            ++written;
          }
        }
      }
    }
    left += 8;
  }
  Charge(written);
}

void Graphics::SetRGBPalette(int reg, int r, int g, int b) {
  const Rgb6 value{static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                   static_cast<std::uint8_t>(b & 63)};
  if (registers_[reg & 63] == value) return;
  registers_[reg & 63] = value;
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

std::array<std::uint32_t, 16> Graphics::EntryColours() const {
  std::array<std::uint32_t, 16> c;
  for (int e = 0; e < 16; ++e) c[e] = EntryRgb(e);
  return c;
}

void Graphics::ToRgb(std::uint32_t* out) const {
  const std::array<std::uint32_t, 16> lut = EntryColours();
  for (int i = 0; i < kWidth * kHeight; ++i) out[i] = lut[pixels_[i] & 15];
}

}  // namespace pipelink
