#include "platform/picture.h"

#include <algorithm>
#include <cstring>

namespace pipelink {

namespace {

constexpr int kW = Graphics::kWidth;
constexpr int kH = Graphics::kHeight;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b; }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The screen columns (or rows) under window pixel d of a picture span long.
struct Span {
  int begin, end;
};
Span Under(int d, int span, int screen) {
  const int begin = static_cast<int>(FloorDiv(std::int64_t{d} * screen, span));
  const int end = static_cast<int>(CeilDiv(std::int64_t{d + 1} * screen, span));
  return {begin, std::max(end, begin + 1)};
}

}  // namespace

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
  const int x2 = std::max(a.x + a.w, b.x + b.w), y2 = std::max(a.y + a.h, b.y + b.h);
  return {x1, y1, x2 - x1, y2 - y1};
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
  const int x2 = std::min(a.x + a.w, b.x + b.w), y2 = std::min(a.y + a.h, b.y + b.h);
  if (x2 <= x1 || y2 <= y1) return {};
  return {x1, y1, x2 - x1, y2 - y1};
}

PixelRect PicturePlace(int w, int h, PixelFill fill) {
  if (w <= 0 || h <= 0) return {};
  const int scale = std::min(w / kW, h / kH);
  int pw = kW * scale, ph = kH * scale;
  if (scale == 0 || fill == PixelFill::Sharp) {
    // 4:3 in whole pixels, as large as fits.
    if (std::int64_t{h} * kW <= std::int64_t{w} * kH) {
      ph = h;
      pw = h * kW / kH;
    } else {
      pw = w;
      ph = w * kH / kW;
    }
    pw = std::max(pw, 1);
    ph = std::max(ph, 1);
  }
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

PixelRect WindowRectOf(const PixelRect& screen, const PixelRect& place) {
  if (screen.Empty() || place.Empty()) return {};
  const auto x1 = FloorDiv(std::int64_t{screen.x} * place.w, kW);
  const auto x2 = CeilDiv(std::int64_t{screen.x + screen.w} * place.w, kW);
  const auto y1 = FloorDiv(std::int64_t{screen.y} * place.h, kH);
  const auto y2 = CeilDiv(std::int64_t{screen.y + screen.h} * place.h, kH);
  return {place.x + static_cast<int>(x1), place.y + static_cast<int>(y1), static_cast<int>(x2 - x1),
          static_cast<int>(y2 - y1)};
}

ScreenPoint ScreenPointOf(int x, int y, const PixelRect& place) {
  if (place.Empty()) return {-1, -1};
  return {(x + 0.5 - place.x) * kW / place.w, (y + 0.5 - place.y) * kH / place.h};
}

WindowSize ChooseWindowSize(int scale, int desktop_w, int desktop_h, int max_auto) {
  const int fits = std::min(desktop_w / kW, desktop_h / kH);
  if (fits >= 1) {
    const int s = scale >= 1 ? std::min(scale, fits) : std::min(fits, max_auto);
    return {kW * s, kH * s};
  }
  const PixelRect p = PicturePlace(std::max(desktop_w, 1), std::max(desktop_h, 1), PixelFill::Whole);
  return {p.w, p.h};
}

int ScreenPixelUnder(int d, int span, int screen) {
  return static_cast<int>((std::int64_t{2} * d + 1) * screen / (std::int64_t{2} * span));
}

void DrawPicture(const std::uint8_t* entries, const std::array<std::uint32_t, 16>& colours,
                 const PixelRect& place, const PixelRect& rect, std::uint32_t* out, int pitch) {
  if (rect.Empty() || place.Empty()) return;
  constexpr std::uint32_t kOpaque = 0xff000000u;
  const int x1 = std::max(rect.x, place.x), x2 = std::min(rect.x + rect.w, place.x + place.w);
  const int y1 = std::max(rect.y, place.y), y2 = std::min(rect.y + rect.h, place.y + place.h);
  if (x1 >= x2 || y1 >= y2) return;
  // The buffer's pixel of window column x1 in row y.
  auto row_of = [&](int y) { return out + static_cast<std::ptrdiff_t>(y - rect.y) * pitch + (x1 - rect.x); };

  if (place.w % kW == 0 && place.w / kW == place.h / kH && place.h % kH == 0) {
    // Enlarged by a whole factor: each window row repeats a screen row.
    const int s = place.w / kW;
    int y = y1;
    while (y < y2) {
      const int sy = (y - place.y) / s;
      const std::uint8_t* src = entries + static_cast<std::ptrdiff_t>(sy) * kW;
      std::uint32_t* dst = row_of(y);
      for (int x = x1; x < x2; ++x) dst[x - x1] = colours[src[(x - place.x) / s] & 15] | kOpaque;
      const int last = std::min(y2, place.y + (sy + 1) * s);
      for (int copy = y + 1; copy < last; ++copy)
        std::memcpy(row_of(copy), dst, sizeof(std::uint32_t) * static_cast<std::size_t>(x2 - x1));
      y = last;
    }
    return;
  }

  if (place.w >= kW && place.h >= kH) {
    // Enlarged by a fraction: the screen pixel under each window pixel's
    // middle, so each screen pixel is a block of floor(s) or ceil(s).
    const int n = x2 - x1;
    int y = y1;
    while (y < y2) {
      const int sy = ScreenPixelUnder(y - place.y, place.h, kH);
      const std::uint8_t* src = entries + static_cast<std::ptrdiff_t>(sy) * kW;
      std::uint32_t* dst = row_of(y);
      for (int i = 0; i < n; ++i)
        dst[i] = colours[src[ScreenPixelUnder(x1 + i - place.x, place.w, kW)] & 15] | kOpaque;
      int last = y + 1;
      while (last < y2 && ScreenPixelUnder(last - place.y, place.h, kH) == sy) {
        std::memcpy(row_of(last), dst, sizeof(std::uint32_t) * static_cast<std::size_t>(n));
        ++last;
      }
      y = last;
    }
    return;
  }

  for (int y = y1; y < y2; ++y) {
    const Span sy = Under(y - place.y, place.h, kH);
    std::uint32_t* dst = row_of(y);
    for (int x = x1; x < x2; ++x) {
      const Span sx = Under(x - place.x, place.w, kW);
      std::uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int yy = sy.begin; yy < std::min(sy.end, kH); ++yy)
        for (int xx = sx.begin; xx < std::min(sx.end, kW); ++xx) {
          const std::uint32_t c = colours[entries[static_cast<std::ptrdiff_t>(yy) * kW + xx] & 15];
          r += (c >> 16) & 0xff;
          g += (c >> 8) & 0xff;
          b += c & 0xff;
          ++n;
        }
      n = std::max(n, 1u);
      dst[x - x1] = kOpaque | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
    }
  }
}

std::array<std::uint32_t, 16> EntryColoursAs(const std::array<std::uint32_t, 16>& colours,
                                             ColourBytes bytes) {
  std::array<std::uint32_t, 16> out{};
  for (std::size_t e = 0; e < colours.size(); ++e) {
    const std::uint32_t c = colours[e] & 0xffffffu;
    out[e] = bytes == ColourBytes::kBgr0
                 ? c
                 : 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
  }
  return out;
}

}  // namespace pipelink
