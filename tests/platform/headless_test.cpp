#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

#include "backends/headless/headless_platform.h"
#include "platform/platform.h"

namespace pipelink {
namespace {

TEST(KeyQueue, HoldsFifteenKeystrokesAndDropsTheRest) {
  KeyQueue q;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(q.Push(Keystroke::Plain(static_cast<std::uint8_t>('a' + i))));
  EXPECT_FALSE(q.Push(Keystroke::Plain('z')));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(q.Pop(), 'a' + i);
  EXPECT_TRUE(q.Empty());
  EXPECT_EQ(q.Pop(), 0);
}

TEST(KeyQueue, ExtendedKeystrokeIsOneSlotTwoCodes) {
  KeyQueue q;
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(q.Push(Keystroke::Extended(59)));
  EXPECT_FALSE(q.Push(Keystroke::Plain('x')));
  EXPECT_EQ(q.Pop(), 0);
  EXPECT_FALSE(q.Empty());  // the scan code still waits
  EXPECT_EQ(q.Pop(), 59);
}

TEST(Rng, RandomZeroAndRange) {
  Rng r;
  r.Seed(3);
  EXPECT_EQ(r.Random(0), 0);
  EXPECT_EQ(r.Random(-4), 0);
  EXPECT_EQ(r.Random(1), 0);
  std::map<int, int> counts;
  for (int i = 0; i < 60000; ++i) ++counts[r.Random(6)];
  ASSERT_EQ(counts.size(), 6u);
  for (auto [v, c] : counts) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 6);
    EXPECT_NEAR(c, 10000, 400);
  }
}

TEST(Rng, SameSeedSameSequence) {
  Rng a, b;
  a.Seed(42);
  b.Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Random(1000), b.Random(1000));
}

TEST(Headless, DelayScheduleIsExact) {
  HeadlessPlatform p;
  for (int i = 0; i < 2925; ++i) p.Delay(1);
  EXPECT_EQ(p.NowMs(), 2925);
}

TEST(Headless, TimeOfDayStartsAtNoonWithHundredths) {
  HeadlessPlatform p;
  p.Delay(1234567);
  const TimeOfDay t = p.GetTime();
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.minute, 20);
  EXPECT_EQ(t.second, 34);
  EXPECT_EQ(t.hundredths, 56);
}

TEST(Headless, ScriptedKeysArriveAtTheirTime) {
  HeadlessPlatform p;
  p.SetEndWhenScriptUsedUp(false);
  p.AddPlainKey(100, 'f');
  p.AddExtendedKey(100, 72);
  EXPECT_FALSE(p.KeyPressed());
  p.Delay(99);
  EXPECT_FALSE(p.KeyPressed());
  p.Delay(1);
  EXPECT_TRUE(p.KeyPressed());
  EXPECT_TRUE(p.KeyPressed());  // does not consume
  EXPECT_EQ(p.ReadKey(), 'f');
  EXPECT_EQ(p.ReadKey(), 0);
  EXPECT_EQ(p.ReadKey(), 72);
  EXPECT_FALSE(p.KeyPressed());
}

TEST(Headless, ReadKeyWaitsForTheNextScriptedKey) {
  HeadlessPlatform p;
  p.AddPlainKey(5000, 'x');
  EXPECT_EQ(p.ReadKey(), 'x');
  EXPECT_EQ(p.NowMs(), 5000);
  EXPECT_THROW(p.ReadKey(), RunEnded);
}

TEST(Headless, KeysBeyondFifteenAreDropped) {
  HeadlessPlatform p;
  for (int i = 0; i < 20; ++i) p.AddPlainKey(10, 'a');
  p.Delay(10);
  EXPECT_EQ(p.Queue().Count(), 15);
  EXPECT_EQ(p.KeysDropped(), 5);
}

TEST(Headless, PollingWithNothingLeftEndsTheRun) {
  HeadlessPlatform p;
  p.AddPlainKey(0, 'q');
  EXPECT_TRUE(p.KeyPressed());
  p.ReadKey();
  try {
    p.KeyPressed();
    FAIL();
  } catch (const RunEnded& e) {
    EXPECT_EQ(e.why, RunEnded::Why::ScriptUsedUp);
  }
}

TEST(Headless, StallIsDetected) {
  HeadlessPlatform p;
  p.SetEndWhenScriptUsedUp(false);
  p.SetStallLimit(1000);
  EXPECT_THROW(
      {
        for (;;) p.KeyPressed();
      },
      StallError);
  HeadlessPlatform paced;
  paced.SetEndWhenScriptUsedUp(false);
  paced.SetStallLimit(1000);
  for (int i = 0; i < 5000; ++i) {
    paced.KeyPressed();
    paced.GetTime();
    paced.Delay(8);
  }
  EXPECT_EQ(paced.NowMs(), 40000);
}

TEST(Headless, HooksFireWhenTimeFirstReachesThem) {
  HeadlessPlatform p;
  std::vector<std::int64_t> seen;
  p.At(0, [&] { seen.push_back(p.NowMs()); });
  p.At(150, [&] { seen.push_back(p.NowMs()); });
  p.At(150, [&] { seen.push_back(-p.NowMs()); });
  p.At(400, [&] { seen.push_back(p.NowMs()); });
  p.Delay(100);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0}));
  p.Delay(100);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 150, -150}));
  EXPECT_EQ(p.NowMs(), 200);
  p.SetUntil(300);
  EXPECT_THROW(p.Delay(500), RunEnded);
  EXPECT_EQ(p.NowMs(), 300);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(Headless, TonesAreStampedWithVirtualTime) {
  HeadlessPlatform p;
  p.Delay(10);
  p.Sound(400);
  p.Delay(4);
  p.NoSound();
  EXPECT_EQ(p.Tones(), (std::vector<HeadlessPlatform::Tone>{{10, 400}, {14, 0}}));
}

TEST(Headless, SecondRandomizeIsDerivedButReproducible) {
  HeadlessPlatform a(5), b(5);
  EXPECT_EQ(a.RandomizeSeed(), 5u);
  const auto second = a.RandomizeSeed();
  EXPECT_NE(second, 5u);
  b.RandomizeSeed();
  EXPECT_EQ(b.RandomizeSeed(), second);
}

TEST(Headless, GraphicsFailure) {
  HeadlessPlatform p;
  p.FailGraphics(-2, "no VGA here");
  EXPECT_EQ(p.InitGraph(), -2);
  EXPECT_EQ(p.GraphErrorMsg(-2), "no VGA here");
  EXPECT_FALSE(p.GraphicsOpen());
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

TEST(Headless, EveryRunsOnItsGridAmongTheHooks) {
  HeadlessPlatform p;
  std::vector<std::int64_t> seen;
  p.Every(40, [&] { seen.push_back(p.NowMs()); });
  p.At(60, [&] { seen.push_back(-p.NowMs()); });
  p.Delay(100);
  p.Delay(25);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{40, -60, 80, 120}));
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

// --- Drawing time ----------------------------------------------------------

TEST(HeadlessDrawing, DrawingMovesVirtualTimeAndHooksFireInsideIt) {
  HeadlessPlatform p;
  p.InitGraph();
  Graphics& g = p.Gfx();
  std::vector<std::pair<std::int64_t, int>> seen;  // time, bars drawn by then
  int bars = 0;
  for (int ms = 1; ms <= 5; ++ms) p.At(ms, [&] { seen.push_back({p.NowMs(), bars}); });
  g.SetFillStyle(1, 2);
  // Each bar of 100x100 pixels costs a call and 10,000 pixels: 623 us.
  const std::int64_t bar_ns = Graphics::kCallNs + 10'000 * Graphics::kPixelNs;
  for (bars = 1; bars <= 8; ++bars) g.Bar(0, 0, 99, 99);
  g.SettleDrawing();
  EXPECT_EQ(p.NowUs(), 8 * bar_ns / 1000);
  // A hook sees the bars drawn by its moment, and at most a quantum more.
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& [ms, drawn] : seen) {
    EXPECT_GE(drawn * bar_ns, ms * 1'000'000) << ms;
    EXPECT_LT((drawn - 1) * bar_ns, ms * 1'000'000 + Graphics::kQuantumNs) << ms;
  }
}

TEST(HeadlessDrawing, TotalsAreExactOverManySmallCalls) {
  HeadlessPlatform p;
  p.InitGraph();
  for (int i = 0; i < 100'000; ++i) p.Gfx().PutPixel(i % 640, i / 640, 1 + i % 7);
  p.GetTime();  // any call settles what is owed
  EXPECT_EQ(p.NowUs(), 100'000 * (Graphics::kCallNs + Graphics::kPixelNs) / 1000);
}

TEST(HeadlessDrawing, InstantDrawingTakesNoTime) {
  HeadlessPlatform p;
  p.SetInstantDrawing(true);
  p.InitGraph();
  p.Gfx().Bar(0, 0, 639, 479);
  p.Delay(5);
  EXPECT_EQ(p.NowUs(), 5'000);
  EXPECT_TRUE(p.InstantDrawing());
}

TEST(HeadlessDrawing, TonesStartWhereTheScheduleStands) {
  HeadlessPlatform p;
  p.InitGraph();
  p.Delay(100);
  p.Gfx().Bar(0, 0, 99, 99);  // 0.6 ms of drawing
  p.Sound(400);
  p.Delay(10);
  p.NoSound();
  EXPECT_EQ(p.Tones(), (std::vector<HeadlessPlatform::Tone>{{100, 400}, {110, 0}}));
}

TEST(HeadlessDrawing, AWaitForAKeyRestartsTheSchedule) {
  for (bool instant : {true, false}) {
    HeadlessPlatform p;
    p.SetInstantDrawing(instant);
    p.AddPlainKey(130, 'k');
    p.Delay(100);
    p.ReadKey();  // waits 30 ms for the key
    p.Delay(10);
    EXPECT_EQ(p.NowMs(), 140) << instant;
  }
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

// --- The core's rules in virtual time --------------------------------------

TEST(Headless, AKeyDuringAPolledWaitIsReadByThePassDueAfterIt) {
  HeadlessPlatform p;
  p.SetEndWhenScriptUsedUp(false);
  p.AddPlainKey(20, 'k');
  EXPECT_FALSE(p.KeyPressed());
  p.Delay(50);  // on a real clock the key would end this wait at 20
  EXPECT_EQ(p.NowMs(), 50);
  EXPECT_TRUE(p.KeyPressed());
  EXPECT_EQ(p.ReadKey(), 'k');
}

RawPointer Finger(RawPointer::What what, int x, int y) {
  RawPointer r;
  r.what = what;
  r.finger = 1;
  r.x = x;
  r.y = y;
  r.slop = kTouchSlop;
  return r;
}

// The pass, of 8 ms waits, that first sees a gesture, and the gesture.
std::pair<std::int64_t, PointerCommand> FirstGesture(HeadlessPlatform& p) {
  for (;;) {
    if (const std::optional<PointerCommand> c = p.ReadPointer()) return {p.NowMs(), *c};
    p.Delay(8);
  }
}

TEST(Headless, RawEventsMakeTheGesturesAtTheSamePassAsTheirMadeForms) {
  using K = PointerCommand::Kind;
  using W = RawPointer::What;
  {
    HeadlessPlatform made, raw;
    made.AddPointer(600, PointerCommand::At(K::LongPress, 30, 40));
    // Held, it aims; a second finger tapped meanwhile turns back where it aims.
    raw.AddRawPointer(100, Finger(W::TouchDown, 30, 40));
    RawPointer second = Finger(W::TouchDown, 200, 40);
    second.finger = 2;
    raw.AddRawPointer(550, second);
    second.what = W::TouchUp;
    raw.AddRawPointer(600, second);
    const auto a = FirstGesture(made);
    const auto b = FirstGesture(raw);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.first, 600);
  }
  {
    HeadlessPlatform made, raw;
    made.AddPointer(200, PointerCommand::DragStretch(10, 10, 90, 50, true));
    RawPointer m;
    m.what = W::MouseDown;
    m.x = m.y = 10;
    raw.AddRawPointer(200, m);
    m.what = W::MouseMove;
    m.x = 90;
    m.y = 50;
    raw.AddRawPointer(200, m);
    m.what = W::MouseUp;
    raw.AddRawPointer(200, m);
    EXPECT_EQ(FirstGesture(made), FirstGesture(raw));
  }
  {
    // A finger that wanders past its slop drags instead of tapping.
    HeadlessPlatform raw;
    raw.AddRawPointer(100, Finger(W::TouchDown, 100, 100));
    raw.AddRawPointer(120, Finger(W::TouchMove, 100, 111));
    raw.AddRawPointer(140, Finger(W::TouchUp, 100, 111));
    EXPECT_EQ(FirstGesture(raw).second, PointerCommand::DragStretch(100, 100, 100, 111, true));
  }
}

TEST(Headless, AScriptEndingWithAFingerHeldRunsOnToItsAimAndNoFurther) {
  HeadlessPlatform p;
  p.AddRawPointer(0, Finger(RawPointer::What::TouchDown, 5, 5));
  EXPECT_THROW(FirstGesture(p), RunEnded) << "a hold gives nothing by itself";
  EXPECT_GE(p.NowMs(), 150);
  EXPECT_LT(p.NowMs(), 200);
  EXPECT_EQ(p.PointerAim(), (ScreenPixel{5, 5}));
}

}  // namespace
}  // namespace pipelink
