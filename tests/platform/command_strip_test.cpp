// The window's strip of commands: where it goes, what a click on it gives,
// and the question Give up and End ask first.
#include "platform/command_strip.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_keys.h"

namespace pipelink {
namespace {

int IndexOf(std::string_view label) {
  for (int i = 0; i < CommandStrip::kCount; ++i)
    if (CommandStrip::Commands()[static_cast<std::size_t>(i)].label == label) return i;
  return -1;
}

PixelRect Middle(const PixelRect& r) { return {r.x + r.w / 2, r.y + r.h / 2, 1, 1}; }

TEST(CommandStrip, StandsBesideThePictureWhereThereIsRoomAndNeverOnIt) {
  struct Case {
    int w, h;
    bool beside;
  };
  const Case cases[] = {
      {1366, 768, true},  {1600, 960, true}, {1920, 1080, true},  {1280, 1200, true},  // under it
      {1280, 960, false}, {640, 480, false}, {1500, 1100, false}, {700, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const PixelRect place = PicturePlace(c.w, c.h, PixelFill::Sharp);
    CommandStrip strip;
    strip.Layout(c.w, c.h, place);
    EXPECT_EQ(strip.Beside(), c.beside);
    EXPECT_EQ(strip.Shown(), c.beside);
    for (int i = 0; i < CommandStrip::kCount; ++i) {
      const PixelRect b = strip.Button(i);
      EXPECT_FALSE(b.Empty()) << i;
      EXPECT_TRUE(Intersection(b, {0, 0, c.w, c.h}) == b) << i << " leaves the window";
      if (c.beside) {
        EXPECT_TRUE(Intersection(b, place).Empty()) << i << " is on the picture";
      }
      for (int j = 0; j < i; ++j) EXPECT_TRUE(Intersection(b, strip.Button(j)).Empty()) << i << " on " << j;
    }
  }
}

TEST(CommandStrip, AClickOnAButtonGivesItsKey) {
  CommandStrip strip;
  strip.Layout(1600, 960, PicturePlace(1600, 960, PixelFill::Sharp));
  const struct {
    std::string_view label;
    Keystroke key;
  } table[] = {
      {"Hint", Keystroke::Plain('a')},          {"Hint on", Keystroke::Plain('A')},
      {"Fix this", Keystroke::Plain('r')},      {"Whole", Keystroke::Plain('w')},
      {"Centre", Keystroke::Plain(' ')},        {"Swap", Keystroke::Extended(pc::kF4)},
      {"Shades", Keystroke::Extended(pc::kF5)}, {"Blackout", Keystroke::Extended(pc::kF6)},
      {"Sound", Keystroke::Extended(pc::kF8)},
  };
  for (const auto& t : table) {
    const int i = IndexOf(t.label);
    ASSERT_GE(i, 0) << t.label;
    const PixelRect m = Middle(strip.Button(i));
    const CommandStrip::Press p = strip.PressAt(m.x, m.y, 1000);
    EXPECT_TRUE(p.taken) << t.label;
    EXPECT_EQ(p.command, t.key) << t.label;
  }
  // Between the buttons and on the picture nothing is taken.
  const PixelRect hint = strip.Button(IndexOf("Hint"));
  EXPECT_FALSE(strip.PressAt(hint.x + 3, hint.y + hint.h + 2, 1000).taken);
  EXPECT_FALSE(strip.PressAt(800, 480, 1000).taken);
}

TEST(CommandStrip, GiveUpAndEndAskFirstAndTakeASecondClickWithinTheirTime) {
  for (const auto& [label, key] :
       {std::pair{"Give up", Keystroke::Extended(pc::kF1)}, {"End", Keystroke::Plain(pc::kEsc)}}) {
    SCOPED_TRACE(label);
    CommandStrip strip;
    strip.Layout(1366, 768, PicturePlace(1366, 768, PixelFill::Sharp));
    const PixelRect m = Middle(strip.Button(IndexOf(label)));
    auto first = strip.PressAt(m.x, m.y, 1000);
    EXPECT_TRUE(first.taken);
    EXPECT_FALSE(first.command);
    EXPECT_TRUE(first.changed);
    // Answered in time: the command.
    EXPECT_EQ(strip.PressAt(m.x, m.y, 1000 + CommandStrip::kConfirmMs).command, key);
    // Asked again and left: the question goes, and the next click asks anew.
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 10000).command);
    EXPECT_EQ(strip.Tick(10000 + CommandStrip::kConfirmMs + 1), CommandStrip::Change::Repaint);
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 10000 + CommandStrip::kConfirmMs + 2).command);
    // Too late, without a tick between: still only a question.
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 30000).command);
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 30000 + CommandStrip::kConfirmMs + 1).command);
    // Another button meanwhile withdraws the question.
    const PixelRect hint = Middle(strip.Button(IndexOf("Hint")));
    EXPECT_EQ(strip.PressAt(hint.x, hint.y, 30000 + CommandStrip::kConfirmMs + 2).command,
              Keystroke::Plain('a'));
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 30000 + CommandStrip::kConfirmMs + 3).command);
  }
}

TEST(CommandStrip, WithoutRoomAHandleOrTheKeyOpensItOverThePicture) {
  CommandStrip strip;
  strip.Layout(1280, 960, PicturePlace(1280, 960, PixelFill::Sharp));
  ASSERT_FALSE(strip.Beside());
  const PixelRect hint = Middle(strip.Button(IndexOf("Hint")));
  // Closed, the buttons' places are the game's.
  EXPECT_FALSE(strip.PressAt(hint.x, hint.y, 0).taken);
  EXPECT_FALSE(strip.HandleShown());
  // The mouse moves: the handle shows; a click on it opens the strip.
  EXPECT_EQ(strip.Moved(100), CommandStrip::Change::Repaint);
  const PixelRect handle = Middle(strip.Handle());
  ASSERT_FALSE(strip.Handle().Empty());
  auto open = strip.PressAt(handle.x, handle.y, 200);
  EXPECT_TRUE(open.taken);
  EXPECT_FALSE(open.closed);
  EXPECT_TRUE(strip.Shown());
  EXPECT_EQ(strip.PressAt(hint.x, hint.y, 300).command, Keystroke::Plain('a'));
  // Open, the handle stays however still the mouse is.
  EXPECT_EQ(strip.Tick(100000), CommandStrip::Change::None);
  EXPECT_TRUE(strip.HandleShown());
  // A second click closes it: the picture under it is to be drawn again.
  EXPECT_TRUE(strip.PressAt(handle.x, handle.y, 100001).closed);
  EXPECT_FALSE(strip.Shown());
  // The key does the same.
  EXPECT_TRUE(strip.Toggle());
  EXPECT_TRUE(strip.Shown());
  EXPECT_TRUE(strip.Toggle());
  EXPECT_FALSE(strip.Shown());
  // Closed, the handle goes once the mouse has been still.
  strip.Moved(200000);
  EXPECT_EQ(strip.Tick(200000 + CommandStrip::kHandleMs + 1), CommandStrip::Change::Redraw);
  EXPECT_FALSE(strip.HandleShown());
  // Beside the picture there is no handle and the key does nothing.
  strip.Layout(1600, 960, PicturePlace(1600, 960, PixelFill::Sharp));
  EXPECT_FALSE(strip.Toggle());
  EXPECT_EQ(strip.Moved(0), CommandStrip::Change::None);
  EXPECT_TRUE(strip.Handle().Empty());
}

TEST(CommandStrip, DrawsOnlyItsButtons) {
  const int w = 1600, h = 960;
  const PixelRect place = PicturePlace(w, h, PixelFill::Sharp);
  CommandStrip strip;
  strip.Layout(w, h, place);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
  strip.Draw({0, 0, w, h}, out.data(), w);
  const auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y) * w + x]; };
  for (int y = 0; y < h; y += 7)
    for (int x = place.x; x < place.x + place.w; x += 7) ASSERT_EQ(at(x, y), 0u) << x << "," << y;
  const PixelRect b = strip.Button(0);
  EXPECT_NE(at(b.x, b.y), 0u);
  // Its label: some pixels of the text's colour inside the button.
  int lit = 0;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) lit += at(x, y) == 0xffeeeeeeu;
  EXPECT_GT(lit, 20);
}

TEST(CommandStrip, SkipIsThereOnlyWhileOffered) {
  for (const auto& [w, h] : {std::pair{1600, 960}, {1280, 960}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    CommandStrip strip;
    strip.Layout(w, h, PicturePlace(w, h, PixelFill::Sharp));
    if (!strip.Beside()) strip.Toggle();
    const PixelRect skip = strip.SkipButton();
    ASSERT_FALSE(skip.Empty());
    for (int i = 0; i < CommandStrip::kCount; ++i)
      EXPECT_TRUE(Intersection(skip, strip.Button(i)).Empty()) << i;
    const PixelRect m = Middle(skip);
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 0).skip);
    EXPECT_EQ(strip.OfferSkip(true), CommandStrip::Change::Repaint);
    const CommandStrip::Press p = strip.PressAt(m.x, m.y, 0);
    EXPECT_TRUE(p.taken);
    EXPECT_TRUE(p.skip);
    EXPECT_FALSE(p.command);
    // Withdrawn: beside the picture its place is the bar's black again; over
    // the picture, the picture is drawn again.
    EXPECT_EQ(strip.OfferSkip(false),
              strip.Beside() ? CommandStrip::Change::Repaint : CommandStrip::Change::Redraw);
    EXPECT_FALSE(strip.PressAt(m.x, m.y, 0).skip);
  }
}

}  // namespace
}  // namespace pipelink
