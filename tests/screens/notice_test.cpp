#include "screens/notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/panel.h"
#include "platform/pc_keys.h"
#include "screens/closing.h"
#include "support/test_support.h"

namespace pipelink {

// A failing case names its key.
void PrintTo(const Keystroke& k, std::ostream* os) {
  *os << (k.extended ? "extended " : "plain ") << static_cast<int>(k.extended ? k.second : k.first);
}

namespace {

using test::TestGame;

// Pixels of a text drawn at viewport (x, y): how many are lit, and whether
// every lit one has palette entry `entry`.
struct TextPixels {
  int lit = 0;
  bool allInEntry = true;
};
TextPixels TextAt(const Graphics& gfx, int x, int y, std::string_view text, int entry) {
  TextPixels p;
  for (int yy = 27 + y; yy < 27 + y + 8; ++yy)
    for (int xx = 9 + x; xx < 9 + x + 8 * static_cast<int>(text.size()); ++xx) {
      const int e = gfx.EntryAt(xx, yy);
      if (e == 0) continue;
      ++p.lit;
      if (e != entry) p.allInEntry = false;
    }
  return p;
}

int LitInPlayViewport(const Graphics& gfx) { return 622 * 417 - test::CountEntry(gfx, 0, 9, 27, 630, 443); }

TEST(Notice, DrainsWaitingKeysAndLeavesTheOneThatEndsIt) {
  TestGame t;
  t.sys.AddPlainKey(0, 'a');
  t.sys.AddExtendedKey(0, pc::kF1);
  t.sys.AddPlainKey(0, 'b');
  t.sys.AddExtendedKey(500, pc::kUp);
  ShowNotice(t.g);
  // The wait polls every 8 ms; the key is seen at 504, then 300 ms pass.
  EXPECT_EQ(t.sys.NowMs(), 504 + 300);
  ASSERT_EQ(t.sys.Queue().Count(), 1);
  EXPECT_EQ(t.sys.Queue().Pop(), 0);
  EXPECT_EQ(t.sys.Queue().Pop(), pc::kUp);
}

TEST(Notice, WithNoKeyWaitingReadsOneFirst) {
  TestGame t;
  t.sys.AddPlainKey(100, 'a');
  t.sys.AddPlainKey(700, 'b');
  ShowNotice(t.g);
  // The first read waits until 100; the polls from there on see 'b' at 700.
  EXPECT_EQ(t.sys.NowMs(), 700 + 300);
  ASSERT_EQ(t.sys.Queue().Count(), 1);
  EXPECT_EQ(t.sys.Queue().Pop(), 'b');
}

TEST(Notice, LetterFollowsTheLayoutRules) {
  const auto lines = NoticeLines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0].Text, "Subject: What it is...");
  EXPECT_EQ(lines[1].Text, "Date: Mon, 24 Jun 96 04:44");
  EXPECT_EQ(lines[2].Text.substr(0, 6), "From: ");
  EXPECT_NE(lines[2].Text.find('@'), std::string_view::npos);
  EXPECT_EQ(lines[3].Text.substr(0, 4), "To: ");
  EXPECT_NE(lines[3].Text.find('@'), std::string_view::npos);
  EXPECT_EQ(lines[23].Text, "KipP");

  constexpr int kY[24] = {15,  30,  45,  60,  90,  105, 120, 135, 150, 165, 180, 195,
                          210, 225, 240, 255, 270, 285, 300, 315, 330, 345, 360, 390};
  // Lines 8, 13, 18 and 21 open paragraphs 2..5; line 23 is the sign-off.
  constexpr int kIndented[] = {8, 13, 18, 21, 23};
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(lines[i].Y, kY[i]) << "line " << i + 1;
    const bool indented = std::find(std::begin(kIndented), std::end(kIndented), i + 1) != std::end(kIndented);
    EXPECT_EQ(lines[i].X, indented ? 115 : 90) << "line " << i + 1;
    EXPECT_EQ(lines[i].Text.find_first_of("\t\n"), std::string_view::npos);
    EXPECT_LE(lines[i].X + 8 * static_cast<int>(lines[i].Text.size()), 622) << "line " << i + 1;
  }
  std::size_t longest = 0;
  for (int i = 4; i < 22; ++i) {
    EXPECT_LE(lines[i].Text.size(), 54u) << "line " << i + 1;
    EXPECT_FALSE(lines[i].Text.empty());
    longest = std::max(longest, lines[i].Text.size());
  }
  EXPECT_EQ(longest, 54u);
}

// Compound words before a noun keep their hyphen: "high-score table", "two-player mode".
TEST(Notice, LetterSpellsItsCompoundsWithHyphens) {
  std::string letter;
  for (const NoticeLine& line : NoticeLines()) letter += std::string(line.Text) + " ";
  EXPECT_NE(letter.find("a high-score table"), std::string::npos);
  EXPECT_NE(letter.find("a two-player mode"), std::string::npos);
  EXPECT_EQ(letter.find("high score"), std::string::npos);
  EXPECT_EQ(letter.find("two player"), std::string::npos);
}

TEST(Notice, EachLineIsDrawnInTheNextShadeOfTheRamp) {
  TestGame t;
  DrawPanel(t.g, PanelDraw::Whole);
  t.sys.AddPlainKey(0, 'x');
  t.sys.AddPlainKey(100, 'y');
  ShowNotice(t.g);
  constexpr int kColour[24] = {14, 13, 12, 13, 15, 14, 13, 12, 13, 14, 15, 14,
                               13, 12, 13, 14, 15, 14, 13, 12, 13, 14, 15, 14};
  int lit = 0;
  const auto lines = NoticeLines();
  for (int i = 0; i < 24; ++i) {
    const TextPixels p = TextAt(t.g.Gfx, lines[i].X, lines[i].Y, lines[i].Text, kColour[i]);
    EXPECT_GT(p.lit, 0) << "line " << i + 1;
    EXPECT_TRUE(p.allInEntry) << "line " << i + 1;
    lit += p.lit;
  }
  EXPECT_EQ(LitInPlayViewport(t.g.Gfx), lit) << "nothing but the letter in the play area";
}

class ClosingKey : public ::testing::TestWithParam<Keystroke> {};

TEST_P(ClosingKey, EndsOnAnyKeyWithoutReadingItAndClosesTheGraphics) {
  TestGame t;
  t.sys.AddKey(5000, GetParam());
  ShowClosing(t.g);
  EXPECT_FALSE(t.sys.GraphicsOpen());
  EXPECT_GE(t.sys.NowMs(), 5000);
  EXPECT_LT(t.sys.NowMs(), 5000 + 48) << "the walk's longest step is 47 ms";
  ASSERT_EQ(t.sys.Queue().Count(), 1);
  EXPECT_EQ(t.sys.Queue().Pop(), GetParam().extended ? 0 : GetParam().first);
  EXPECT_NE(t.g.Gfx.Register(4), (Rgb6{49, 49, 0})) << "the dedication's colour walked";
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingKey,
                         ::testing::Values(Keystroke::Plain(' '), Keystroke::Plain(pc::kEsc),
                                           Keystroke::Plain('q'), Keystroke::Extended(pc::kF1),
                                           Keystroke::Extended(pc::kUp)),
                         [](const auto& info) {
                           const Keystroke& k = info.param;
                           return (k.extended ? "Extended" : "Plain") +
                                  std::to_string(k.extended ? k.second : k.first);
                         });

TEST(Closing, LinesAreCentredByTheirLengthWithTheirOffsets) {
  struct Expected {
    int colour, row, offset;
  };
  constexpr Expected kTable[] = {{4, 8, 0},   {6, 10, -60}, {56, 11, 0}, {7, 12, 60}, {14, 14, 0},
                                 {59, 16, 0}, {59, 17, 0},  {59, 18, 0}, {2, 20, 0}};
  const auto texts = ClosingTexts();
  ASSERT_EQ(texts.size(), std::size(kTable));
  EXPECT_EQ(texts[0].Text.substr(0, 2), "4 ");
  EXPECT_EQ(texts[1].Text, "& dedicated to");
  EXPECT_EQ(texts[2].Text, "\"the interconnectedness of all things\"");
  EXPECT_EQ(texts[2].Text.size(), 38u);
  EXPECT_EQ(texts[3].Text.substr(0, 2), "--");
  EXPECT_NE(texts[4].Text.find('@'), std::string_view::npos);
  EXPECT_EQ(texts[5].Text, "GeckOWorK");

  TestGame t;
  DrawPanel(t.g, PanelDraw::Whole);
  t.sys.AddPlainKey(4000, ' ');
  ShowClosing(t.g);
  int lit = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].Colour, kTable[i].colour);
    EXPECT_EQ(texts[i].Row, kTable[i].row);
    EXPECT_EQ(texts[i].Offset, kTable[i].offset);
    const int len = static_cast<int>(texts[i].Text.size());
    const TextPixels p = TextAt(t.g.Gfx, (640 - 8 * len) / 2 + kTable[i].offset, 15 * kTable[i].row,
                                texts[i].Text, kTable[i].colour & 15);
    EXPECT_GT(p.lit, 0) << texts[i].Text;
    EXPECT_TRUE(p.allInEntry) << texts[i].Text;
    lit += p.lit;
  }
  EXPECT_EQ(LitInPlayViewport(t.g.Gfx), lit);
}

}  // namespace
}  // namespace pipelink
