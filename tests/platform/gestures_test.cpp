#include "platform/gestures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "platform/pointer.h"

namespace pipelink {

void PrintTo(const PointerCommand& c, std::ostream* os) {
  *os << "kind " << static_cast<int>(c.kind) << " at " << c.x << "," << c.y;
  if (c.kind == PointerCommand::Kind::Drag)
    *os << " from " << c.from_x << "," << c.from_y << (c.begins ? " begins" : "");
}

namespace {

using K = PointerCommand::Kind;
using B = GestureRecogniser::Button;
using Cmds = std::vector<PointerCommand>;

PointerCommand At(K k, int x, int y) { return PointerCommand::At(k, x, y); }
PointerCommand Step(K k) { return PointerCommand::Step(k); }
PointerCommand Drag(int fx, int fy, int x, int y, bool begins) {
  return PointerCommand::DragStretch(fx, fy, x, y, begins);
}

Cmds Taken(GestureRecogniser& r) {
  Cmds out;
  r.Take([&](const PointerCommand& c) { out.push_back(c); });
  return out;
}

struct GestureCase {
  const char* name;
  std::function<void(GestureRecogniser&)> events;
  Cmds expected;
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

// Default slops: 4 screen pixels for the mouse, 10 for a finger; aiming
// from 150 ms; a two-finger tap within 500 ms; a pinch step of 1.14.
const GestureCase kCases[] = {
    {"LeftClickWhereItWasPressed",
     [](GestureRecogniser& r) {
       r.MouseDown(B::Left, 100.7, 200.2);
       r.MouseMove(103, 201);
       r.MouseUp(B::Left, 103, 201);
     },
     {At(K::Click, 100, 200)}},
    {"RightAndMiddle",
     [](GestureRecogniser& r) {
       r.MouseDown(B::Right, 10, 20);
       r.MouseUp(B::Right, 10, 20);
       r.MouseDown(B::Middle, 30, 40);
       r.MouseUp(B::Middle, 30, 40);
     },
     {At(K::RightClick, 10, 20), At(K::MiddleClick, 30, 40)}},
    {"AnotherButtonWhileOneIsHeldIsIgnored",
     [](GestureRecogniser& r) {
       r.MouseDown(B::Left, 10, 20);
       r.MouseDown(B::Right, 10, 20);
       r.MouseUp(B::Right, 10, 20);
       r.MouseUp(B::Left, 10, 20);
     },
     {At(K::Click, 10, 20)}},
    {"MovingWithoutAButtonDoesNothing", [](GestureRecogniser& r) { r.MouseMove(50, 50); }, {}},
    {"PastTheSlopItDragsAndNeverClicks",
     [](GestureRecogniser& r) {
       r.MouseDown(B::Left, 100, 100);
       r.MouseMove(104, 100);  // exactly the slop: still a click
       r.MouseMove(105, 100);
       r.MouseMove(130, 90);
       r.MouseUp(B::Left, 140, 90);
     },
     {Drag(100, 100, 105, 100, true), Drag(105, 100, 130, 90, false), Drag(130, 90, 140, 90, false)}},
    {"AnyButtonDrags",
     [](GestureRecogniser& r) {
       r.MouseDown(B::Right, 0, 0);
       r.MouseMove(0, 30);
       r.MouseUp(B::Right, 0, 30);
     },
     {Drag(0, 0, 0, 30, true)}},
    {"WheelSteps",
     [](GestureRecogniser& r) {
       r.Wheel(2);
       r.Wheel(-1);
       r.Wheel(0);
     },
     {Step(K::WheelUp), Step(K::WheelUp), Step(K::WheelDown)}},
    // However far one event turns it, no more steps than a zoom has.
    {"AHugeTurnOfTheWheelIsCutShort",
     [](GestureRecogniser& r) {
       r.Wheel(std::numeric_limits<int>::max());
       r.Wheel(std::numeric_limits<int>::min());
     },
     [] {
       std::vector<PointerCommand> steps(GestureRecogniser::kMostWheelSteps, Step(K::WheelUp));
       steps.insert(steps.end(), GestureRecogniser::kMostWheelSteps, Step(K::WheelDown));
       return steps;
     }()},
    {"TapWhereTheFingerCameDown",
     [](GestureRecogniser& r) {
       r.TouchDown(7, 300.5, 200.5, 1000);
       r.TouchMove(7, 306, 204, 1100);
       r.TouchUp(7, 306, 204, 1200);
     },
     {At(K::Tap, 300, 200)}},
    {"AHoldNeverActsByItselfAndTheLiftTapsWhereItAimed",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 50, 60, 1000);
       r.Tick(1149);
       r.Tick(1150);
       r.Tick(5000);
       r.TouchMove(1, 80, 60, 5100);  // aiming: a slide, not a drag
       r.TouchUp(1, 80, 60, 5200);
     },
     {At(K::Tap, 80, 60)}},
    {"AnUpLateWithoutATickTapsWhereTheFingerCameDown",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 50.5, 60.5, 1000);
       r.TouchUp(1, 51, 61, 1700);
     },
     {At(K::Tap, 50, 60)}},
    {"SlidesSmallerThanTheSlopMoveTheAimPixelForPixel",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100.5, 100.5, 0);
       r.Tick(200);
       r.TouchMove(1, 103, 99, 250);
       r.TouchMove(1, 104, 97, 300);  // 3.5 right and 3.5 up of where it came down
       r.TouchUp(1, 140, 140, 350);   // the lift's own twitch moves nothing
     },
     {At(K::Tap, 104, 97)}},
    {"TwoFingersTappedTogetherTurnBackWhereTheFirstAimed",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.Tick(200);
       r.TouchMove(1, 90, 100, 300);
       r.TouchDown(2, 300, 100, 400);
       r.TouchUp(2, 302, 100, 600);
       r.TouchUp(1, 90, 100, 700);  // spent: the lift picks nothing
     },
     {At(K::LongPress, 90, 100)}},
    {"TwoFingersHeldTooLongOrPinchedAreNoTap",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchDown(2, 200, 100, 10);
       r.TouchUp(2, 200, 100, 511);
       r.TouchUp(1, 100, 100, 520);
       r.TouchDown(3, 100, 100, 1000);
       r.TouchDown(4, 200, 100, 1010);
       r.TouchMove(4, 214, 100, 1020);
       r.TouchUp(4, 214, 100, 1030);
       r.TouchUp(3, 100, 100, 1040);
     },
     {Step(K::PinchOut)}},
    {"FingerDragsPastItsSlopAndNeverAims",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchMove(1, 100, 111, 100);
       r.Tick(900);
       r.TouchMove(1, 100, 150, 1000);
       r.TouchUp(1, 100, 150, 1100);
     },
     {Drag(100, 100, 100, 111, true), Drag(100, 111, 100, 150, false)}},
    {"SpreadingTwoFingersPinchesOutByTheZoomStep",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchDown(2, 200, 100, 10);  // 100 apart
       r.TouchMove(2, 213, 100, 20);  // 113: not yet
       r.TouchMove(2, 214, 100, 30);  // 114: one step
       r.TouchMove(2, 250, 100, 40);  // 150: past 129.96 and 148.15
       r.TouchMove(1, 50, 100, 50);   // 200: past 168.90 and 192.54, short of 219.50
       r.TouchUp(1, 50, 100, 60);
       r.TouchMove(2, 400, 400, 70);  // one finger left: nothing
       r.TouchUp(2, 400, 400, 80);
     },
     {Step(K::PinchOut), Step(K::PinchOut), Step(K::PinchOut), Step(K::PinchOut), Step(K::PinchOut)}},
    {"ClosingThemPinchesIn",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 0, 0, 0);
       r.TouchDown(2, 0, 200, 0);
       r.TouchMove(2, 0, 100, 10);  // 200 / 1.14^5 = 103.9; the sixth step is 91.1
       r.TouchUp(2, 0, 100, 20);
       r.TouchUp(1, 0, 0, 30);
     },
     {Step(K::PinchIn), Step(K::PinchIn), Step(K::PinchIn), Step(K::PinchIn), Step(K::PinchIn)}},
    {"ASecondFingerDropsTheTapAndTheDrag",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchMove(1, 130, 100, 10);
       r.TouchDown(2, 230, 100, 20);
       r.TouchUp(2, 230, 100, 30);
       r.TouchUp(1, 130, 100, 40);
     },
     {Drag(100, 100, 130, 100, true)}},
    {"NothingWhileTwoFingersAreHeld",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchDown(2, 200, 100, 10);
       r.Tick(2000);
       r.TouchUp(1, 100, 100, 2100);
       r.TouchUp(2, 200, 100, 2200);
     },
     {}},
    {"CancelledTouchesGiveNothing",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchCancel();
       r.TouchUp(1, 100, 100, 100);
       r.Tick(5000);
     },
     {}},
    {"AfterAllFingersAreUpANewTapCounts",
     [](GestureRecogniser& r) {
       r.TouchDown(1, 100, 100, 0);
       r.TouchDown(2, 200, 100, 0);
       r.TouchUp(1, 100, 100, 10);
       r.TouchUp(2, 200, 100, 20);
       r.TouchDown(3, 10, 10, 30);
       r.TouchUp(3, 10, 10, 40);
     },
     {At(K::LongPress, 100, 100), At(K::Tap, 10, 10)}},
};

class Gestures : public ::testing::TestWithParam<GestureCase> {};
TEST_P(Gestures, RecognisedAs) {
  GestureRecogniser r;
  GetParam().events(r);
  EXPECT_EQ(Taken(r), GetParam().expected);
  EXPECT_TRUE(Taken(r).empty()) << "taken once";
}
INSTANTIATE_TEST_SUITE_P(Table, Gestures, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gestures, AimIsDueOnlyWhileOneFingerIsHeldStillAndShowsWhileItAims) {
  GestureRecogniser r;
  EXPECT_FALSE(r.Due());
  r.TouchDown(1, 10, 10, 1000);
  EXPECT_EQ(r.Due(), 1150);
  EXPECT_FALSE(r.Aim()) << "not yet";
  r.TouchMove(1, 40, 10, 1100);
  EXPECT_FALSE(r.Due()) << "dragging";
  EXPECT_FALSE(r.Aim()) << "a drag never aims";
  r.TouchUp(1, 40, 10, 1200);
  r.TouchDown(2, 10.7, 20.2, 2000);
  r.Tick(2150);
  EXPECT_FALSE(r.Due()) << "aiming already";
  EXPECT_EQ(r.Aim(), (ScreenPixel{10, 20}));
  r.TouchMove(2, 9.7, 26.2, 2200);
  EXPECT_EQ(r.Aim(), (ScreenPixel{9, 26}));
  r.TouchDown(3, 100, 100, 2300);
  EXPECT_FALSE(r.Aim()) << "two fingers";
  r.TouchCancel();
  r.TouchDown(4, 10, 10, 3000);
  r.Tick(3200);
  r.TouchUp(4, 10, 10, 3300);
  EXPECT_FALSE(r.Aim()) << "lifted";
}

TEST(Gestures, SlopsFollowTheScale) {
  GestureRecogniser r;
  r.SetSlops(1, 20);
  r.MouseDown(B::Left, 0, 0);
  r.MouseUp(B::Left, 2, 0);
  r.TouchDown(1, 0, 0, 0);
  r.TouchUp(1, 19, 0, 10);
  EXPECT_EQ(Taken(r), (Cmds{Drag(0, 0, 2, 0, true), At(K::Tap, 0, 0)}));
}

TEST(PointerQueue, HoldsFifteenAndJoinsTheStretchesOfOneDrag) {
  PointerQueue q;
  EXPECT_TRUE(q.Push(Drag(0, 0, 10, 0, true)));
  EXPECT_TRUE(q.Push(Drag(10, 0, 20, 5, false)));
  EXPECT_TRUE(q.Push(Drag(20, 5, 40, 5, false)));
  EXPECT_EQ(q.Count(), 1) << "one drag, one place";
  EXPECT_TRUE(q.Push(Drag(40, 5, 50, 5, true))) << "a new drag is its own";
  EXPECT_TRUE(q.Push(At(K::Click, 1, 1)));
  EXPECT_TRUE(q.Push(Drag(50, 5, 60, 5, false))) << "not joined across the click";
  EXPECT_EQ(q.Count(), 4);
  for (int i = 4; i < PointerQueue::kCapacity; ++i) EXPECT_TRUE(q.Push(Step(K::WheelUp)));
  EXPECT_FALSE(q.Push(Step(K::WheelDown)));
  EXPECT_EQ(q.Front(), Drag(0, 0, 40, 5, true));
  EXPECT_EQ(q.Pop(), Drag(0, 0, 40, 5, true));
  EXPECT_EQ(q.Pop(), Drag(40, 5, 50, 5, true));
  EXPECT_EQ(q.Pop(), At(K::Click, 1, 1));
  EXPECT_EQ(q.Pop(), Drag(50, 5, 60, 5, false));
  while (q.Pop()) {
  }
  EXPECT_TRUE(q.Empty());
  EXPECT_FALSE(q.Front());
}

// ---- The headless machine's pointer ---------------------------------------

TEST(HeadlessPointer, GesturesArriveAtTheirTimeBesideTheKeys) {
  HeadlessPlatform p;
  p.SetEndWhenScriptUsedUp(false);
  p.AddPointer(100, At(K::Tap, 5, 6));
  p.AddPlainKey(100, 'f');
  EXPECT_FALSE(p.PeekPointer());
  p.Delay(100);
  EXPECT_EQ(p.PeekPointer(), At(K::Tap, 5, 6));
  EXPECT_TRUE(p.PeekPointer()) << "peeking does not consume";
  EXPECT_EQ(p.ReadPointer(), At(K::Tap, 5, 6));
  EXPECT_FALSE(p.ReadPointer());
  EXPECT_EQ(p.ReadKey(), 'f');
}

TEST(HeadlessPointer, AGestureWaitingKeepsTheRunGoing) {
  HeadlessPlatform p;
  p.AddPointer(0, Step(K::WheelUp));
  EXPECT_FALSE(p.KeyPressed()) << "no key, but the wheel waits";
  EXPECT_FALSE(p.ScriptUsedUp());
  EXPECT_TRUE(p.ReadPointer());
  EXPECT_TRUE(p.ScriptUsedUp());
  EXPECT_THROW(p.PeekPointer(), RunEnded);
  EXPECT_THROW(p.KeyPressed(), RunEnded);
}

TEST(HeadlessPointer, ReadKeyWaitsPastGesturesForTheNextKey) {
  HeadlessPlatform p;
  p.AddPointer(1000, At(K::Click, 1, 2));
  p.AddPlainKey(3000, 'x');
  p.AddPointer(4000, At(K::Click, 3, 4));
  EXPECT_EQ(p.ReadKey(), 'x');
  EXPECT_EQ(p.NowMs(), 3000);
  EXPECT_EQ(p.ReadPointer(), At(K::Click, 1, 2)) << "arrived on the way";
  EXPECT_FALSE(p.ReadPointer());
  EXPECT_THROW(p.ReadKey(), RunEnded) << "no key left, only a gesture";
}

TEST(HeadlessPointer, GesturesBeyondFifteenAreDropped) {
  HeadlessPlatform p;
  for (int i = 0; i < 20; ++i) p.AddPointer(10, At(K::Click, i, i));
  p.Delay(10);
  EXPECT_EQ(p.Pointers().Count(), 15);
  EXPECT_EQ(p.KeysDropped(), 5);
}

}  // namespace
}  // namespace pipelink
