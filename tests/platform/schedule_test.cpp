#include "platform/schedule.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pipelink {
namespace {

using Clock = WaitSchedule::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A clock that only moves when told, and a sleeper that wakes late like a
// real one: each wait ends a little after the moment asked for.
struct FakeMachine {
  Clock::time_point now{};
  WaitSchedule schedule;
  microseconds oversleep{0};

  void Delay(int ms) {
    const Clock::time_point end = schedule.BeginWait(now, ms);
    if (now < end) now = end + oversleep;
  }
  void Work(milliseconds d) { now += d; }
  double Ms() const { return std::chrono::duration<double, std::milli>(now.time_since_epoch()).count(); }
};

TEST(WaitSchedule, ManyShortWaitsAddUpExactly) {
  for (int late_us : {0, 80, 400, 900}) {
    FakeMachine m;
    m.oversleep = microseconds(late_us);
    for (int i = 0; i < 2925; ++i) m.Delay(1);
    // Only the last wake-up's lateness shows.
    EXPECT_NEAR(m.Ms(), 2925.0 + late_us / 1000.0, 1e-9) << late_us << " us late";
  }
}

TEST(WaitSchedule, DrawingBetweenWaitsIsAbsorbed) {
  FakeMachine m;
  m.Delay(0);
  for (int i = 0; i < 100; ++i) {
    m.Work(milliseconds(5));  // drawing a frame
    m.Delay(8);
  }
  EXPECT_DOUBLE_EQ(m.Ms(), 800.0);
  // A pass that draws for longer than it waits still keeps the schedule
  // while the deficit stays under 50 ms.
  for (int i = 0; i < 10; ++i) {
    m.Work(milliseconds(12));
    m.Delay(8);
  }
  EXPECT_DOUBLE_EQ(m.Ms(), 920.0);
  // 40 ms behind the schedule, which is kept: the next wait is short.
  EXPECT_EQ(m.schedule.BeginWait(m.now, 50), Clock::time_point(milliseconds(930)));
}

TEST(WaitSchedule, ResyncsToNowWhenMoreThan50MsBehind) {
  struct Case {
    int stall_ms;
    int end_ms;
  };
  // After a 100 ms wait ending at 100 ms the game is held up, then asks for
  // 10 ms: where that wait ends.
  const Case cases[] = {
      {30, 110},   // 30 ms behind: on the schedule, so at once
      {50, 110},   // exactly 50 ms behind still counts as on the schedule
      {51, 161},   // 51 ms behind: starts again from now (151)
      {400, 510},  // long stall: from now (500)
  };
  for (const Case& c : cases) {
    FakeMachine m;
    m.Delay(100);
    m.Work(milliseconds(c.stall_ms));
    EXPECT_EQ(m.schedule.BeginWait(m.now, 10), Clock::time_point(milliseconds(c.end_ms))) << c.stall_ms;
  }
}

TEST(WaitSchedule, FirstWaitStartsFromNowAndZeroWaitsKeepTheSchedule) {
  FakeMachine m;
  m.Work(milliseconds(1234));
  m.Delay(0);
  EXPECT_DOUBLE_EQ(m.Ms(), 1234.0);
  m.Delay(16);
  m.Delay(0);
  m.Delay(-5);
  EXPECT_DOUBLE_EQ(m.Ms(), 1250.0);
}

TEST(WaitSchedule, StampIsTheScheduleTime) {
  FakeMachine m;
  m.oversleep = microseconds(700);
  m.Delay(100);
  m.Work(milliseconds(3));
  // The sound starts where the schedule stands, not where the clock is.
  EXPECT_EQ(m.schedule.Stamp(m.now), Clock::time_point(milliseconds(100)));
  m.Delay(4);
  EXPECT_EQ(m.schedule.Stamp(m.now), Clock::time_point(milliseconds(104)));
  // Far behind, the stamp moves the schedule up to now, so the wait that
  // follows still lasts its full length.
  m.Work(milliseconds(300));
  const Clock::time_point late = m.now;
  EXPECT_EQ(m.schedule.Stamp(m.now), late);
  m.Delay(4);
  EXPECT_EQ(m.now, late + milliseconds(4) + m.oversleep);
}

}  // namespace
}  // namespace pipelink

namespace pipelink {
namespace {

// The headless machine's clock moves in whole microseconds of virtual time:
// the same rule, to the microsecond.
TEST(WaitSchedule, KeepsTheRuleInMicroseconds) {
  using T = WaitSchedule::Clock::time_point;
  using us = std::chrono::microseconds;
  WaitSchedule s;
  EXPECT_EQ(s.BeginWait(T(us(1'500)), 8), T(us(9'500)));
  // 3.2 ms of drawing before the next wait: absorbed.
  EXPECT_EQ(s.BeginWait(T(us(12'700)), 8), T(us(17'500)));
  // 50 ms behind is still on the schedule; 50.001 ms is not.
  EXPECT_EQ(s.BeginWait(T(us(67'500)), 1), T(us(18'500)));
  EXPECT_EQ(s.BeginWait(T(us(68'501)), 1), T(us(69'501)));
  s.RestartAt(T(us(70'000)));
  EXPECT_EQ(s.Stamp(T(us(75'000))), T(us(70'000)));
}

}  // namespace
}  // namespace pipelink
