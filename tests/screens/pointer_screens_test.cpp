// A click or a tap is a key to the title, the letter and the closing screen;
// the wheel, a drag and a pinch are not.
#include <gtest/gtest.h>

#include <string>

#include "screens/closing.h"
#include "screens/notice.h"
#include "screens/title.h"
#include "support/test_support.h"

namespace pipelink {
namespace {

using K = PointerCommand::Kind;
using test::TestGame;

const PointerCommand kPresses[] = {
    PointerCommand::At(K::Click, 320, 240),     PointerCommand::At(K::RightClick, 0, 0),
    PointerCommand::At(K::MiddleClick, 5, 400), PointerCommand::At(K::Tap, 639, 479),
    PointerCommand::At(K::LongPress, 100, 100),
};
const PointerCommand kNoPresses[] = {
    PointerCommand::Step(K::WheelUp),
    PointerCommand::Step(K::WheelDown),
    PointerCommand::Step(K::PinchIn),
    PointerCommand::Step(K::PinchOut),
    PointerCommand::DragStretch(100, 100, 300, 300, true),
};

std::string Name(const PointerCommand& c) { return std::to_string(static_cast<int>(c.kind)); }

TEST(PointerOnScreens, APressEndsTheTitleAndIsLeftWaiting) {
  for (const PointerCommand& press : kPresses) {
    TestGame t(11);
    t.sys.AddPointer(20000, press);
    RunTitle(t.g);
    EXPECT_GE(t.sys.NowMs(), 20000) << Name(press);
    EXPECT_LT(t.sys.NowMs(), 20000 + 16) << Name(press);
    EXPECT_EQ(t.sys.Pointers().Front(), press) << Name(press);
  }
}

TEST(PointerOnScreens, OtherGesturesAreDroppedAndTheTitleGoesOn) {
  TestGame t(11);
  for (const PointerCommand& c : kNoPresses) t.sys.AddPointer(20000, c);
  t.sys.AddPlainKey(30000, 'x');
  RunTitle(t.g);
  EXPECT_GE(t.sys.NowMs(), 30000);
  EXPECT_TRUE(t.sys.Pointers().Empty());
}

TEST(PointerOnScreens, TheLetterTakesWhatEndedTheTitleAndEndsOnAPress) {
  TestGame t;
  t.sys.AddPointer(0, kPresses[0]);  // ended the title
  t.sys.AddPlainKey(0, 'a');
  t.sys.AddPointer(0, kPresses[3]);
  t.sys.AddPointer(500, PointerCommand::Step(K::WheelUp));
  t.sys.AddPointer(700, kPresses[1]);
  ShowNotice(t.g);
  // Everything waiting at the start is drained, the wheel dropped; the
  // press is seen at 704, then 300 ms pass.
  EXPECT_EQ(t.sys.NowMs(), 704 + 300);
  EXPECT_TRUE(t.sys.Queue().Empty());
  ASSERT_EQ(t.sys.Pointers().Count(), 1);
  EXPECT_EQ(t.sys.Pointers().Front(), kPresses[1]);
}

TEST(PointerOnScreens, TheLetterWithNothingWaitingReadsAKeyFirst) {
  TestGame t;
  t.sys.AddPointer(50, kPresses[0]);  // arrives while the read waits for the key
  t.sys.AddPlainKey(100, 'a');
  t.sys.AddPointer(700, kPresses[3]);
  ShowNotice(t.g);
  // The read waits until 100; the polls from there on see the tap at 700.
  EXPECT_EQ(t.sys.NowMs(), 700 + 300);
  ASSERT_EQ(t.sys.Pointers().Count(), 1);
  EXPECT_EQ(t.sys.Pointers().Front(), kPresses[3]);
}

TEST(PointerOnScreens, APressEndsTheClosingScreen) {
  for (const PointerCommand& press : kPresses) {
    TestGame t;
    t.sys.AddPointer(3000, PointerCommand::Step(K::WheelDown));
    t.sys.AddPointer(5000, press);
    ShowClosing(t.g);
    EXPECT_FALSE(t.sys.GraphicsOpen()) << Name(press);
    EXPECT_GE(t.sys.NowMs(), 5000) << Name(press);
    EXPECT_LT(t.sys.NowMs(), 5000 + 48) << "the walk's longest step is 47 ms";
  }
}

}  // namespace
}  // namespace pipelink
