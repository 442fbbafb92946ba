// The 640x480 sixteen-entry palette framebuffer the game draws on, with the
// BGI-style operations it uses. Both backends share this one implementation;
// only presenting a frame differs between them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pipelink {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 6-bit intensities, 0..63
  bool operator==(const Rgb6&) const = default;
};

class Graphics {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kRegisters = 64;
  // Palette entry e shows register kEntryRegister[e]; the game never changes it.
  static constexpr std::array<int, 16> kEntryRegister = {0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

  Graphics();

  // Back to the state right after start: black screen, default registers,
  // whole-screen viewport, colour 15, solid fill 15.
  void Reset();

  int GetMaxX() const { return kWidth - 1; }
  int GetMaxY() const { return kHeight - 1; }

  // Later coordinates are relative to (x1, y1); drawing is clipped to the
  // rectangle (inclusive) and the screen. A far corner before the near corner
  // clips everything away.
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void ClearViewPort();  // the viewport's rectangle to entry 0
  void ClearDevice();    // the whole screen to entry 0; keeps the viewport
  void SetBkColor(int c);

  void SetColor(int c);
  int GetColor() const { return colour_; }
  void SetFillStyle(int pattern, int c);  // only the solid pattern (1) is used

  void PutPixel(int x, int y, int c);
  void Bar(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  // Angles in degrees, counter-clockwise from 3 o'clock as seen on screen.
  void Circle(int x, int y, int r);
  void Arc(int x, int y, int from, int to, int r);
  void Ellipse(int x, int y, int from, int to, int rx, int ry);

  void OutTextXY(int x, int y, std::string_view s);
  int TextWidth(std::string_view s) const { return 8 * static_cast<int>(s.size()); }

  void SetRGBPalette(int reg, int r, int g, int b);
  Rgb6 Register(int reg) const { return registers_[reg & 63]; }
  int GetBkColor() const { return bk_; }

  // Palette entry at a screen pixel; outside the screen gives 0.
  std::uint8_t EntryAt(int x, int y) const;
  const std::uint8_t* Pixels() const { return pixels_.data(); }

  // Screen colour of an entry now, 8 bits per channel, as 0x00RRGGBB.
  std::uint32_t EntryRgb(int entry) const;
  // The whole screen as 0x00RRGGBB words, through the current registers.
  void ToRgb(std::uint32_t* out) const;

  // Bumped by every change of pixels or registers: a backend presents a new
  // frame only when it has moved.
  std::uint64_t Generation() const { return generation_; }

  struct View {
    int x1, y1, x2, y2;
    bool clip;
  };
  View ViewPort() const { return view_; }

 private:
  // Drawing works in screen coordinates widened to 64 bits, so that viewport
  // offsets and far-away coordinates never overflow.
  using Coord = std::int64_t;
  bool Visible(Coord x, Coord y) const {
    return x >= clip_x1_ && x <= clip_x2_ && y >= clip_y1_ && y <= clip_y2_;
  }
  Coord ScreenX(int x) const { return Coord{x} + view_.x1; }
  Coord ScreenY(int y) const { return Coord{y} + view_.y1; }
  // Fills the rectangle clipped to the clip rectangle; corners in either order.
  void FillRect(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e);
  void DrawLine(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e);
  void EllipseArc(Coord cx, Coord cy, int from, int to, int rx, int ry, std::uint8_t e);

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<Rgb6, kRegisters> registers_{};
  View view_{0, 0, kWidth - 1, kHeight - 1, true};
  // Clip rectangle in screen coordinates, already intersected with the screen;
  // empty when x1 > x2 or y1 > y2.
  int clip_x1_ = 0, clip_y1_ = 0, clip_x2_ = kWidth - 1, clip_y2_ = kHeight - 1;
  int colour_ = 15;
  int fill_ = 15;
  int bk_ = 0;
  std::uint64_t generation_ = 0;
};

// The VGA power-on value of register reg.
Rgb6 DefaultRegister(int reg);
// A 6-bit intensity widened to 8 bits the way the DAC's full range maps.
constexpr std::uint8_t Expand6(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace pipelink
