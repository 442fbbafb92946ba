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
  EXPECT_EQ(strip.Toggle(), CommandStrip::Change::Repaint);
  EXPECT_TRUE(strip.Shown());
  EXPECT_EQ(strip.Toggle(), CommandStrip::Change::Redraw);
  EXPECT_FALSE(strip.Shown());
  // Closed, the handle goes once the mouse has been still.
  strip.Moved(200000);
  EXPECT_EQ(strip.Tick(200000 + CommandStrip::kHandleMs + 1), CommandStrip::Change::Redraw);
  EXPECT_FALSE(strip.HandleShown());
  // Beside the picture there is no handle and the key does nothing.
  strip.Layout(1600, 960, PicturePlace(1600, 960, PixelFill::Sharp));
  EXPECT_EQ(strip.Toggle(), CommandStrip::Change::None);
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

namespace pipelink {
namespace {

const std::vector<std::string> kRecords{
    "This game: 2 levels solved of 3, 1 hint",
    "Today: 2 levels solved, 1 hint",
    "Streak: 3 days (longest 5 days)",
    "Most levels in a game: 7 (2026-11-02)",
    "Quickest solve: 87.25% of the clock left (2026-12-30)",
};

TEST(RecordsPanel, StandsInTheLetterboxWhereItHasRoomAndOverThePicturesEdgeWhereNot) {
  struct Case {
    int w, h;
    bool over;
  };
  const Case cases[] = {
      {1366, 768, false}, {1600, 960, false}, {1920, 1080, false}, {1280, 1200, false},  // under it
      {1280, 960, true},  {640, 480, true},   {1500, 1100, true},  {700, 500, true},
      {1000, 840, true},  // the strip under the picture, in a bar too low for the panel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const PixelRect place = PicturePlace(c.w, c.h, PixelFill::Sharp);
    const PixelRect window{0, 0, c.w, c.h};
    CommandStrip strip;
    strip.Layout(c.w, c.h, place);
    EXPECT_EQ(strip.ToggleRecords(), CommandStrip::Change::None) << "before the game is over";
    EXPECT_EQ(strip.OfferRecords(kRecords),
              c.over ? CommandStrip::Change::Redraw : CommandStrip::Change::Repaint);
    ASSERT_TRUE(strip.RecordsShown());
    EXPECT_EQ(strip.RecordsOverPicture(), c.over);
    // Over the picture it is drawn again over the picture's changes.
    EXPECT_EQ(strip.OverPicture(), c.over || !strip.Beside());
    const PixelRect panel = strip.RecordsPanel();
    EXPECT_TRUE(Intersection(panel, window) == panel) << "it leaves the window";
    EXPECT_TRUE(Intersection(strip.RecordsClose(), panel) == strip.RecordsClose());
    EXPECT_FALSE(strip.RecordsClose().Empty());
    if (c.over) {
      // Where the strip opens: the right edge, under the handle.
      EXPECT_EQ(panel.x + panel.w, c.w - 4);
      EXPECT_GE(panel.y, 4 + 24);
    } else {
      EXPECT_TRUE(Intersection(panel, place).Empty()) << "it is on the picture";
    }
    // Every line is there, each row within the panel's width.
    std::string words;
    for (const std::string& row : strip.RecordsRows()) {
      EXPECT_LE(static_cast<int>(row.size()) * 8, panel.w - 12) << row;
      words += (words.empty() ? "" : " ") + row.substr(row.find_first_not_of(' '));
    }
    std::string all;
    for (const std::string& line : kRecords) all += (all.empty() ? "" : " ") + line;
    EXPECT_EQ(words, all);
    // The strip's area, which a window repaints, holds the panel.
    EXPECT_TRUE(Intersection(strip.Area(), panel) == panel);
  }
}

TEST(RecordsPanel, CloseF9AndTheRecordsButtonPutItAwayAndBringItBack) {
  for (const auto& [w, h] : {std::pair{1600, 960}, {1280, 1200}, {1280, 960}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    CommandStrip strip;
    strip.Layout(w, h, PicturePlace(w, h, PixelFill::Sharp));
    strip.OfferRecords(kRecords);
    const CommandStrip::Change change =
        strip.RecordsOverPicture() ? CommandStrip::Change::Redraw : CommandStrip::Change::Repaint;
    // A press on the panel is its own, and gives the game nothing.
    const PixelRect panel = strip.RecordsPanel();
    const CommandStrip::Press on_panel = strip.PressAt(panel.x + 3, panel.y + 3, 0);
    EXPECT_TRUE(on_panel.taken);
    EXPECT_FALSE(on_panel.command);
    EXPECT_TRUE(strip.RecordsShown());
    // Close.
    const PixelRect close = Middle(strip.RecordsClose());
    const CommandStrip::Press closed = strip.PressAt(close.x, close.y, 0);
    EXPECT_TRUE(closed.taken);
    EXPECT_FALSE(closed.command);
    EXPECT_EQ(closed.closed, change == CommandStrip::Change::Redraw);
    EXPECT_EQ(closed.changed, change == CommandStrip::Change::Repaint);
    EXPECT_FALSE(strip.RecordsShown());
    EXPECT_TRUE(strip.RecordsPanel().Empty());
    // F9 brings it back, and puts it away.
    EXPECT_EQ(strip.ToggleRecords(), change);
    EXPECT_TRUE(strip.RecordsShown());
    EXPECT_EQ(strip.ToggleRecords(), change);
    EXPECT_FALSE(strip.RecordsShown());
    // Skip's place holds Records now, in the strip.
    if (!strip.Beside()) {
      EXPECT_EQ(strip.Toggle(), CommandStrip::Change::Repaint);
    }
    const PixelRect button = Middle(strip.RecordsButton());
    const CommandStrip::Press again = strip.PressAt(button.x, button.y, 0);
    EXPECT_TRUE(again.taken);
    EXPECT_FALSE(again.command);
    EXPECT_FALSE(again.skip);
    EXPECT_TRUE(strip.RecordsShown());
    if (strip.Beside()) {
      // In the bar it takes the strip's place: its buttons give nothing meanwhile.
      const PixelRect hint = Middle(strip.Button(IndexOf("Hint")));
      if (!Intersection(hint, strip.RecordsPanel()).Empty()) {
        EXPECT_FALSE(strip.PressAt(hint.x, hint.y, 0).command);
      }
    } else {
      // Over the picture it took the open strip's place; the handle or F10
      // open the strip again in its stead.
      EXPECT_FALSE(strip.Shown());
      EXPECT_EQ(strip.Toggle(), CommandStrip::Change::Redraw);
      EXPECT_TRUE(strip.Shown());
      EXPECT_FALSE(strip.RecordsShown());
    }
  }
}

// Draws the strip over a picture of 0x123456 and counts what it drew.
struct Drawn {
  int w, h;
  std::vector<std::uint32_t> px;
  Drawn(const CommandStrip& strip, int w_, int h_)
      : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, 0xff123456u) {
    strip.Draw({0, 0, w, h}, px.data(), w);
  }
  std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  int Lit(const PixelRect& r) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += At(x, y) == 0xffeeeeeeu;
    return n;
  }
};

TEST(RecordsPanel, DrawsItsLinesInTheBarAndTheBarsBlackWhenPutAway) {
  const int w = 1600, h = 960;
  const PixelRect place = PicturePlace(w, h, PixelFill::Sharp);
  CommandStrip strip;
  strip.Layout(w, h, place);
  strip.OfferRecords(kRecords);
  const PixelRect panel = strip.RecordsPanel();
  {
    const Drawn shown(strip, w, h);
    for (int y = 0; y < h; y += 5)
      for (int x = place.x; x < place.x + place.w; x += 5)
        ASSERT_EQ(shown.At(x, y), 0xff123456u) << x << "," << y;
    EXPECT_EQ(shown.At(panel.x, panel.y), 0xff666666u);  // its edge
    // Text on every row's line, and on Close.
    const int s = (panel.w - 12) / 16 >= 14 ? 2 : 1;
    int y = panel.y + 6 + 8 * s + 6;
    for (std::size_t i = 0; i < strip.RecordsRows().size(); ++i, y += 10 * s)
      EXPECT_GT(shown.Lit({panel.x, y, panel.w, 8 * s}), 0) << strip.RecordsRows()[i];
    EXPECT_GT(shown.Lit(strip.RecordsClose()), 20);
    // No button shows through it.
    EXPECT_EQ(shown.Lit(Intersection(strip.Button(0), {0, 0, w, panel.y})), 0);
  }
  strip.ToggleRecords();
  const Drawn away(strip, w, h);
  // The panel's place is the bar's black, but for the strip's buttons, back
  // with Records where Skip was.
  int black = 0;
  for (int y = panel.y; y < panel.y + panel.h; ++y)
    for (int x = panel.x; x < panel.x + panel.w; ++x) black += away.At(x, y) == 0xff000000u;
  EXPECT_GT(black, panel.w * panel.h / 10);
  EXPECT_GT(away.Lit(strip.RecordsButton()), 20);
  EXPECT_GT(away.Lit(strip.Button(0)), 20);
}

}  // namespace
}  // namespace pipelink
