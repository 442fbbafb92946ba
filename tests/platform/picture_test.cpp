// The picture in windows of every size: where it goes, which window pixels a
// change of the screen touches, and what they show.
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <tuple>
#include <vector>

namespace pipelink {

void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.w << "x" << r.h << " at " << r.x << "," << r.y;
}
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

namespace {

constexpr int kW = Graphics::kWidth, kH = Graphics::kHeight;

struct PlaceCase {
  int w, h;
  PixelRect place;
};

TEST(Picture, PlaceInTheWindow) {
  const PlaceCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      // Larger: the largest whole factor, centred in black.
      {1500, 1100, {110, 70, 1280, 960}},
      {1600, 1200, {160, 120, 1280, 960}},
      {8192, 8192, {256, 1216, 7680, 5760}},
      // Smaller than the picture on either side: shrunk to fit, 4:3 kept.
      {320, 240, {0, 0, 320, 240}},
      {639, 480, {0, 0, 639, 479}},
      {700, 400, {83, 0, 533, 400}},
      {200, 400, {0, 125, 200, 150}},
      {1, 1, {0, 0, 1, 1}},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(PicturePlace(c.w, c.h, PixelFill::Whole), c.place) << c.w << "x" << c.h;
}

TEST(Picture, SharpFillsAsMuchAsTheShapeAllows) {
  const PlaceCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      // A laptop's screen: the full height, not 640x480 in a wide frame.
      {1366, 768, {171, 0, 1024, 768}},
      {1000, 700, {33, 0, 933, 700}},
      {1500, 1100, {17, 0, 1466, 1100}},
      {1600, 1200, {0, 0, 1600, 1200}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {2000, 900, {400, 0, 1200, 900}},
      {700, 2000, {0, 737, 700, 525}},
      // Smaller than the picture: shrunk, as with whole factors.
      {639, 480, {0, 0, 639, 479}},
      {320, 240, {0, 0, 320, 240}},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(PicturePlace(c.w, c.h, PixelFill::Sharp), c.place) << c.w << "x" << c.h;
}

struct SizeCase {
  int scale, desktop_w, desktop_h;
  WindowSize size;
};

TEST(Picture, WindowSizeForTheDesktop) {
  const SizeCase cases[] = {
      // The largest whole factor up to 3 that fits, when none is asked for.
      {0, 1600, 1200, {1280, 960}},
      {0, 3840, 2160, {1920, 1440}},
      {0, 640, 480, {640, 480}},
      // A factor asked for, if it fits; else the largest that does.
      {1, 1600, 1200, {640, 480}},
      {5, 3840, 2160, {2560, 1920}},
      {4, 2560, 1920, {2560, 1920}},
      {2, 1000, 800, {640, 480}},
      // A desktop smaller than the picture: the largest 4:3 size that fits.
      {0, 320, 240, {320, 240}},
      {2, 320, 240, {320, 240}},
      {0, 800, 400, {533, 400}},
  };
  for (const SizeCase& c : cases)
    EXPECT_EQ(ChooseWindowSize(c.scale, c.desktop_w, c.desktop_h, 3), c.size)
        << "scale " << c.scale << " on " << c.desktop_w << "x" << c.desktop_h;
}

// A screen of entries and the window pixels drawn from it, whole.
struct Drawn {
  explicit Drawn(int w, int h, PixelFill fill = PixelFill::Whole)
      : w(w), h(h), place(PicturePlace(w, h, fill)), out(static_cast<std::size_t>(w) * h) {}
  void DrawAll() { DrawPicture(entries.data(), colours, place, place, At(place.x, place.y), w); }
  std::uint32_t* At(int x, int y) { return out.data() + static_cast<std::size_t>(y) * w + x; }
  int w, h;
  PixelRect place;
  std::vector<std::uint8_t> entries = std::vector<std::uint8_t>(kW * kH, 0);
  std::array<std::uint32_t, 16> colours{0x000000, 0xff0000, 0x00ff00, 0x0000ff, 0x808080, 0xffffff};
  std::vector<std::uint32_t> out;
};

TEST(Picture, WholeFactorRepeatsEachScreenPixel) {
  Drawn d(1600, 1200);  // scale 2 at (160, 120)
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) d.entries[y * kW + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 6);
  d.DrawAll();
  for (int y : {0, 1, 239, 479})
    for (int x : {0, 1, 320, 639})
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          EXPECT_EQ(*d.At(160 + 2 * x + dx, 120 + 2 * y + dy),
                    0xff000000u | d.colours[static_cast<std::size_t>((x * 7 + y * 3) % 6)])
              << x << "," << y;
  // Nothing outside the picture is touched.
  EXPECT_EQ(*d.At(159, 600), 0u);
  EXPECT_EQ(*d.At(1440, 600), 0u);
  EXPECT_EQ(*d.At(800, 119), 0u);
  EXPECT_EQ(*d.At(800, 1080), 0u);
}

TEST(Picture, ShrunkPicturesAverageWhatEachWindowPixelCovers) {
  Drawn d(320, 240);  // half size
  // A one-pixel white line on black in column 101 and row 33: at half size it
  // still shows, as grey.
  for (int y = 0; y < kH; ++y) d.entries[y * kW + 101] = 5;
  for (int x = 0; x < kW; ++x) d.entries[33 * kW + x] = 5;
  d.DrawAll();
  EXPECT_EQ(*d.At(50, 100), 0xff808080u);  // half of the 2x2 block is the column
  EXPECT_EQ(*d.At(100, 16), 0xff808080u);  // half of it is the row
  EXPECT_EQ(*d.At(50, 16), 0xffbfbfbfu);   // three quarters: where they cross
  EXPECT_EQ(*d.At(49, 100), 0xff000000u);
  EXPECT_EQ(*d.At(51, 100), 0xff000000u);
  EXPECT_EQ(*d.At(100, 15), 0xff000000u);
}

TEST(Picture, AChangedScreenRectangleRedrawsEveryWindowPixelItShows) {
  for (auto [w, h, fill] : {std::tuple{1600, 1200, PixelFill::Whole},
                            {320, 240, PixelFill::Whole},
                            {533, 400, PixelFill::Whole},
                            {1280, 960, PixelFill::Whole},
                            {1366, 768, PixelFill::Sharp},
                            {1500, 1100, PixelFill::Sharp},
                            {701, 526, PixelFill::Sharp}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Drawn d(w, h, fill);
    d.DrawAll();
    // A small block changes; redrawing only the window rectangle of it gives
    // the same window as drawing everything again.
    for (int y = 200; y < 213; ++y)
      for (int x = 301; x < 318; ++x) d.entries[y * kW + x] = 3;
    const PixelRect r = WindowRectOf({301, 200, 17, 13}, d.place);
    DrawPicture(d.entries.data(), d.colours, d.place, r, d.At(r.x, r.y), w);
    const std::vector<std::uint32_t> partly = d.out;
    d.DrawAll();
    EXPECT_EQ(partly, d.out);
    // And it is no larger than the block needs.
    const PixelRect whole = WindowRectOf({0, 0, kW, kH}, d.place);
    EXPECT_EQ(whole, d.place);
    EXPECT_LE(r.w, 17 * d.place.w / kW + 2);
    EXPECT_LE(r.h, 13 * d.place.h / kH + 2);
  }
}

// Sharp at any scale: along every row and every column of the window each
// screen pixel is a run of floor(s) or ceil(s) window pixels, s the scale
// on that side, with no blend at all between runs. Neighbouring screen
// pixels differ, so every run ends where its screen pixel does; the window
// pixel's own screen pixel (ScreenPointOf, what a click lands on) is the one
// drawn there.
TEST(Picture, SharpScalingMakesEachScreenPixelABlockOfFloorOrCeilOfTheScale) {
  std::vector<double> scales;
  for (int tenth = 11; tenth <= 40; ++tenth) scales.push_back(tenth / 10.0);
  for (double s : {1.01, 1.25, 1.333, 1.5, 1.99, 2.01, 2.37, 2.5, 2.99, 3.5, 3.999}) scales.push_back(s);
  for (const double s : scales) {
    // A window of that scale's height, and wider than the picture.
    const int wh = static_cast<int>(std::lround(kH * s));
    const int ww = static_cast<int>(std::lround(kW * s)) + 53;
    SCOPED_TRACE(testing::Message() << "scale " << s << ", window " << ww << "x" << wh);
    Drawn d(ww, wh, PixelFill::Sharp);
    ASSERT_EQ(d.place.h, wh);
    ASSERT_NEAR(static_cast<double>(d.place.w) / kW, s, 0.01);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) d.entries[y * kW + x] = static_cast<std::uint8_t>(1 + x % 2 + 2 * (y % 2));
    d.DrawAll();
    const double sx = static_cast<double>(d.place.w) / kW, sy = static_cast<double>(d.place.h) / kH;
    const auto fits = [](int run, double scale) {
      return run == static_cast<int>(std::floor(scale)) || run == static_cast<int>(std::ceil(scale));
    };
    const auto colour_of = [&](int x, int y) {
      return 0xff000000u | d.colours[d.entries[static_cast<std::size_t>(y) * kW + x]];
    };
    // Runs along rows (a few of them) and columns.
    for (int wy = d.place.y; wy < d.place.y + d.place.h; wy += 37) {
      int runs = 0;
      for (int wx = d.place.x; wx < d.place.x + d.place.w;) {
        const std::uint32_t c = *d.At(wx, wy);
        const ScreenPoint p = ScreenPointOf(wx, wy, d.place);
        ASSERT_EQ(c, colour_of(static_cast<int>(p.x), static_cast<int>(p.y))) << wx << "," << wy;
        int end = wx + 1;
        while (end < d.place.x + d.place.w && *d.At(end, wy) == c) ++end;
        ASSERT_TRUE(fits(end - wx, sx)) << "a run of " << end - wx << " at " << wx << "," << wy;
        ++runs;
        wx = end;
      }
      ASSERT_EQ(runs, kW);
    }
    for (int wx = d.place.x; wx < d.place.x + d.place.w; wx += 41) {
      int runs = 0;
      for (int wy = d.place.y; wy < d.place.y + d.place.h;) {
        const std::uint32_t c = *d.At(wx, wy);
        int end = wy + 1;
        while (end < d.place.y + d.place.h && *d.At(wx, end) == c) ++end;
        ASSERT_TRUE(fits(end - wy, sy)) << "a run of " << end - wy << " at " << wx << "," << wy;
        ++runs;
        wy = end;
      }
      ASSERT_EQ(runs, kH);
    }
    // The letterbox is left alone.
    EXPECT_EQ(*d.At(0, wh / 2), 0u);
    EXPECT_EQ(*d.At(ww - 1, wh / 2), 0u);
  }
}

// The inverse of the placement: each window pixel is over the screen pixel
// it shows, enlarged or shrunk, and the letterbox is off the screen.
TEST(Picture, AWindowPixelIsOverTheScreenPixelItShows) {
  struct Case {
    int ww, wh;  // the window
    int x, y;    // a window pixel
    int sx, sy;  // the screen pixel under it
  };
  const Case cases[] = {
      {640, 480, 0, 0, 0, 0},
      {640, 480, 639, 479, 639, 479},
      {1280, 960, 1, 1, 0, 0},
      {1280, 960, 2, 3, 1, 1},
      {1280, 960, 1279, 959, 639, 479},
      // 1300 x 1000: twice as large, 10 and 20 pixels of letterbox.
      {1300, 1000, 10, 20, 0, 0},
      {1300, 1000, 9, 20, -1, 0},
      {1300, 1000, 1290, 980, 640, 480},
      {1300, 1000, 1289, 979, 639, 479},
      // 320 x 240: each window pixel covers two by two.
      {320, 240, 0, 0, 1, 1},
      {320, 240, 319, 239, 639, 479},
  };
  for (const Case& c : cases) {
    const PixelRect place = PicturePlace(c.ww, c.wh, PixelFill::Whole);
    const ScreenPoint p = ScreenPointOf(c.x, c.y, place);
    EXPECT_EQ(static_cast<int>(std::floor(p.x)), c.sx) << c.ww << "x" << c.wh << " at " << c.x << "," << c.y;
    EXPECT_EQ(static_cast<int>(std::floor(p.y)), c.sy) << c.ww << "x" << c.wh << " at " << c.x << "," << c.y;
  }
  // Every pixel of a three-times window maps back to the screen pixel drawn there.
  const PixelRect place = PicturePlace(1920, 1440, PixelFill::Whole);
  for (int x = 0; x < 1920; x += 7) {
    const PixelRect shown =
        WindowRectOf({static_cast<int>(std::floor(ScreenPointOf(x, 0, place).x)), 0, 1, 1}, place);
    EXPECT_TRUE(x >= shown.x && x < shown.x + shown.w) << x;
  }
}

}  // namespace
}  // namespace pipelink
