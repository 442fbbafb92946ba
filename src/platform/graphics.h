// The 640x480 sixteen-entry palette framebuffer the game draws on, with the
// BGI-style operations it uses. Every backend shares this one implementation;
// only presenting a frame differs between them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pipelink {

// Where the time that drawing costs goes: the machine installs one on its
// Graphics. Without one, drawing is instant.
class DrawingClock {
 public:
  virtual ~DrawingClock() = default;
  // Lets this much drawing time pass (the picture as drawn so far is what
  // the screen shows meanwhile).
  virtual void Spend(std::int64_t microseconds) = 0;
};

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 6-bit intensities, 0..63
  bool operator==(const Rgb6&) const = default;
};

class Graphics {
 public:
  // What one drawing call costs on the machine the game was made for: a fixed
  // part for the call and a part for every pixel it writes (rewriting a pixel
  // with its own colour costs as much as changing it). A call that writes no
  // pixel at all, its figure wholly clipped away, pays only for being turned
  // down, a quarter of a call: a zoomed-in board draws hundreds of cells off
  // the screen, and what the player waits for is the cells on it.
  //
  // Chosen so that what the player sees moves as it did there (figures from
  // build/display_bench --benchmark_filter=Modelled, in docs/ARCHITECTURE.md):
  // - the title board's slide-in: 19 paints of about 900 calls and 15,000
  //   pixels, about 21.5 ms each, so every position stays on screen for more
  //   than one 60 Hz frame and the slide lasts about 0.4 s (0.3 to 0.6 wanted);
  // - an unpaced repaint of a 20x15 level board at its fitted size: about
  //   6,000 calls and 540,000 pixels, a dissolve of about 170 ms (80 to 200);
  // - the worst board at any cell size, a third of it lit (34x34 at 23
  //   pixels: 10,300 drawing and 12,800 empty calls, 730,000 pixels), about
  //   360 ms (400 at most).
  // The slide wants calls dear and the worst repaint wants them cheap; a
  // pixel cost much above this would make the 20x15 repaint too slow.
  static constexpr std::int64_t kCallNs = 23'000;
  static constexpr std::int64_t kEmptyCallNs = 6'000;
  static constexpr std::int64_t kPixelNs = 60;
  // Drawing time is handed to the clock in steps of at least this much, and
  // whatever is left when the machine settles it at the start of any of its
  // calls.
  static constexpr std::int64_t kQuantumNs = 1'000'000;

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
  // All 16 entries' colours: what a presenter compares to tell whether a
  // register's change shows.
  std::array<std::uint32_t, 16> EntryColours() const;
  // The whole screen as 0x00RRGGBB words, through the current registers.
  void ToRgb(std::uint32_t* out) const;

  // Moves only when a pixel's entry or a register's value really changes
  // (redrawing something as it was leaves it alone): a backend presents a new
  // frame only when it has moved.
  std::uint64_t Generation() const { return generation_; }

  // What changed since a presenter last took it: the smallest rectangle
  // holding every pixel whose entry changed (screen coordinates, inclusive;
  // empty when x1 > x2). A register's change moves only the generation: the
  // presenter tells from EntryColours whether it shows.
  struct Changes {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool Empty() const { return x1 > x2; }
    bool operator==(const Changes&) const = default;
  };
  const Changes& PendingChanges() const { return changes_; }
  Changes TakeChanges();

  // The drawing time model. The machine's clock, or nullptr for instant
  // drawing (the default of a bare Graphics).
  void SetDrawingClock(DrawingClock* clock);
  DrawingClock* GetDrawingClock() const { return clock_; }
  // Hands the clock whatever whole microseconds of drawing it has not been
  // given yet; the machine calls this at the start of each of its calls.
  void SettleDrawing();
  // All drawing since construction, with or without a clock: for measuring
  // what a piece of drawing costs.
  struct Work {
    std::int64_t calls = 0, pixels = 0;
    std::int64_t empty_calls = 0;  // of the calls, those that wrote no pixel
  };
  Work DrawingWork() const { return work_; }
  std::int64_t ModelledNs() const {
    return (work_.calls - work_.empty_calls) * kCallNs + work_.empty_calls * kEmptyCallNs +
           work_.pixels * kPixelNs;
  }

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
  // The drawing helpers return how many pixels they wrote.
  // Fills the rectangle clipped to the clip rectangle; corners in either order.
  Coord FillRect(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e);
  Coord DrawLine(Coord x1, Coord y1, Coord x2, Coord y2, std::uint8_t e);
  Coord EllipseArc(Coord cx, Coord cy, int from, int to, int rx, int ry, std::uint8_t e);
  // Writes one visible pixel, noting a change.
  void Write(Coord x, Coord y, std::uint8_t e) {
    std::uint8_t& p = pixels_[y * kWidth + x];
    if (p == e) return;
    p = e;
    Changed(x, y, x, y);
  }
  void Changed(Coord x1, Coord y1, Coord x2, Coord y2);
  // One drawing call that wrote this many pixels.
  void Charge(Coord pixels);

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
  Changes changes_;
  DrawingClock* clock_ = nullptr;
  std::int64_t debt_ns_ = 0;  // drawn, not yet handed to the clock
  Work work_;
};

// The VGA power-on value of register reg.
Rgb6 DefaultRegister(int reg);
// A 6-bit intensity widened to 8 bits the way the DAC's full range maps.
constexpr std::uint8_t Expand6(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace pipelink
