// Placeholder rasteriser: enough for the game flow to run. The full drawing
// operations replace it.
#include "platform/graphics.h"

#include <algorithm>

namespace pipelink {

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
  ++generation_;
}

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  view_ = {x1, y1, x2, y2, clip};
  clip_x1_ = clip ? std::max(x1, 0) : 0;
  clip_y1_ = clip ? std::max(y1, 0) : 0;
  clip_x2_ = clip ? std::min(x2, kWidth - 1) : kWidth - 1;
  clip_y2_ = clip ? std::min(y2, kHeight - 1) : kHeight - 1;
}

void Graphics::ClearViewPort() { FillRect(0, 0, view_.x2 - view_.x1, view_.y2 - view_.y1, 0); }
void Graphics::ClearDevice() {
  pixels_.fill(0);
  ++generation_;
}
void Graphics::SetBkColor(int c) { bk_ = c; }
void Graphics::SetColor(int c) { colour_ = c; }
void Graphics::SetFillStyle(int, int c) { fill_ = c; }

void Graphics::Plot(int x, int y, std::uint8_t e) {
  const long sx = static_cast<long>(x) + view_.x1, sy = static_cast<long>(y) + view_.y1;
  if (sx < clip_x1_ || sx > clip_x2_ || sy < clip_y1_ || sy > clip_y2_) return;
  pixels_[sy * kWidth + sx] = e;
  ++generation_;
}

void Graphics::FillRect(int x1, int y1, int x2, int y2, std::uint8_t e) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const long ax = std::max<long>(static_cast<long>(x1) + view_.x1, clip_x1_);
  const long bx = std::min<long>(static_cast<long>(x2) + view_.x1, clip_x2_);
  const long ay = std::max<long>(static_cast<long>(y1) + view_.y1, clip_y1_);
  const long by = std::min<long>(static_cast<long>(y2) + view_.y1, clip_y2_);
  for (long y = ay; y <= by; ++y)
    for (long x = ax; x <= bx; ++x) pixels_[y * kWidth + x] = e;
  ++generation_;
}

void Graphics::HLine(int x1, int x2, int y, std::uint8_t e) { FillRect(x1, y, x2, y, e); }

void Graphics::PutPixel(int x, int y, int c) { Plot(x, y, static_cast<std::uint8_t>(c & 15)); }
void Graphics::Bar(int x1, int y1, int x2, int y2) { FillRect(x1, y1, x2, y2, fill_ & 15); }
void Graphics::Line(int x1, int y1, int x2, int y2) {
  if (y1 == y2 || x1 == x2) FillRect(x1, y1, x2, y2, colour_ & 15);
}
void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x1, y2, x2, y2);
  Line(x1, y1, x1, y2);
}
void Graphics::Circle(int, int, int) {}
void Graphics::Arc(int, int, int, int, int) {}
void Graphics::Ellipse(int, int, int, int, int, int) {}
void Graphics::EllipseArc(int, int, int, int, int, int) {}
void Graphics::OutTextXY(int, int, std::string_view) {}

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
  for (int i = 0; i < kWidth * kHeight; ++i) out[i] = lut[pixels_[i]];
}

}  // namespace pipelink
