// What the replay's shots show while drawing takes its modelled time, and
// that --instant-drawing shows every drawing's end at once.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "replay.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool Dark(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  bool operator==(const Picture&) const = default;
};

Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture pic;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) return {};
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  return pic;
}

class DrawingTimeReplay : public ::testing::Test {
 protected:
  std::string P(const std::string& name) { return scratch / name; }

  // Runs the replay with shots at the given moments; the pictures in order.
  std::vector<Picture> Shots(std::vector<std::string> args, const std::vector<int>& moments) {
    for (int ms : moments) {
      args.push_back("--shot");
      args.push_back(std::to_string(ms) + ":" + P("s" + std::to_string(ms) + ".png"));
    }
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(args, out, err), kExitOk) << err.str();
    std::vector<Picture> pictures;
    for (int ms : moments) pictures.push_back(ReadPng(P("s" + std::to_string(ms) + ".png")));
    return pictures;
  }

  test::ScratchFolder scratch;
};

// The topmost row of the play area with anything drawn on it; -1 when none.
int TopRow(const Picture& p) {
  for (int y = 27; y < 446; ++y)
    for (int x = 9; x < 632; ++x)
      if (!p.Dark(x, y)) return y;
  return -1;
}
int BottomRow(const Picture& p) {
  for (int y = 445; y >= 27; --y)
    for (int x = 9; x < 632; ++x)
      if (!p.Dark(x, y)) return y;
  return -1;
}

// The title starts after the one-second wait of the start; its board slides
// down in cells of 3 pixels before it swells.
const std::vector<int> kTitleMoments = {1040, 1090, 1140, 1190, 1240, 1290, 1340, 1390};

TEST_F(DrawingTimeReplay, TitleShotsShowTheSmallBoardOnItsWayDown) {
  const std::vector<Picture> shots = Shots({"--seed", "1", "--until", "1500"}, kTitleMoments);
  std::vector<int> tops;
  for (const Picture& p : shots) {
    ASSERT_EQ(p.width, 640);
    const int top = TopRow(p);
    ASSERT_GE(top, 0);
    // The small board: 9 cells of 3 pixels and its frame.
    EXPECT_LE(BottomRow(p) - top, 9 * 3 + 12);
    tops.push_back(top);
  }
  // Every shot further down than the one before.
  for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GT(tops[i], tops[i - 1]) << kTitleMoments[i];
}

TEST_F(DrawingTimeReplay, WithInstantDrawingTheSlideIsOverAtOnce) {
  const std::vector<Picture> shots =
      Shots({"--seed", "1", "--until", "1500", "--instant-drawing"}, kTitleMoments);
  // All of the first 300 ms show the first swell step's board, 4-pixel cells,
  // held for its 300 ms pause.
  for (std::size_t i = 0; i < shots.size(); ++i) {
    if (kTitleMoments[i] >= 1300) break;
    EXPECT_EQ(shots[i], shots[0]) << kTitleMoments[i];
    EXPECT_GT(BottomRow(shots[i]) - TopRow(shots[i]), 9 * 3 + 12) << kTitleMoments[i];
  }
}

// Share of the play area's pixels where two pictures agree.
double Agreement(const Picture& a, const Picture& b) {
  int same = 0, all = 0;
  for (int y = 27; y < 446; ++y)
    for (int x = 9; x < 632; ++x, ++all) {
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
      same += std::equal(&a.rgb[i], &a.rgb[i] + 3, &b.rgb[i]);
    }
  return static_cast<double>(same) / all;
}

class ZoomRepaint : public DrawingTimeReplay {
 protected:
  // A level in play from about 22.5 s; + at 25 s zooms in and repaints.
  std::vector<Picture> Run(bool instant) {
    std::ofstream(P("keys")) << "11000 x\n14000 x\n17000 x\n25000 +\n";
    std::vector<std::string> args = {"--seed", "1", "--keys", P("keys"), "--until", "26000"};
    if (instant) args.push_back("--instant-drawing");
    return Shots(args, {24990, 25030, 25900});
  }
};

TEST_F(ZoomRepaint, AShotIntoTheRepaintShowsPartOfTheNewBoard) {
  const std::vector<Picture> s = Run(false);
  const Picture &before = s[0], &during = s[1], &after = s[2];
  ASSERT_LT(Agreement(before, after), 0.9);  // the zoom changed much of the picture
  // Some of the new cells are there, many are still to come.
  const double done = Agreement(during, after);
  EXPECT_GT(done, Agreement(before, after) + 0.03);
  EXPECT_LT(done, 0.97);
  EXPECT_NE(during, before);
}

TEST_F(ZoomRepaint, WithInstantDrawingTheRepaintIsWholeAtOnce) {
  const std::vector<Picture> s = Run(true);
  // The play area, that is: the time bar goes on draining.
  EXPECT_LT(Agreement(s[0], s[2]), 0.9);
  EXPECT_EQ(Agreement(s[1], s[2]), 1.0);
}

}  // namespace
}  // namespace pipelink
