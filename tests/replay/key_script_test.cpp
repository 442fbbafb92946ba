#include "key_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "replay/script_checks.h"

namespace pipelink {
namespace {

TEST(KeyName, Table) {
  struct Case {
    const char* name;
    Keystroke key;
  };
  const Case cases[] = {
      {"a", Keystroke::Plain('a')},        {"A", Keystroke::Plain('A')},
      {"+", Keystroke::Plain('+')},        {"5", Keystroke::Plain('5')},
      {"space", Keystroke::Plain(32)},     {"esc", Keystroke::Plain(27)},
      {"ESC", Keystroke::Plain(27)},       {"enter", Keystroke::Plain(13)},
      {"f1", Keystroke::Extended(59)},     {"f8", Keystroke::Extended(66)},
      {"f10", Keystroke::Extended(68)},    {"f11", Keystroke::Extended(133)},
      {"f12", Keystroke::Extended(134)},   {"up", Keystroke::Extended(72)},
      {"down", Keystroke::Extended(80)},   {"left", Keystroke::Extended(75)},
      {"right", Keystroke::Extended(77)},  {"alt+d", Keystroke::Extended(32)},
      {"alt+F", Keystroke::Extended(33)},  {"ctrl+a", Keystroke::Plain(1)},
      {"ctrl+z", Keystroke::Plain(26)},    {"code:0", Keystroke::Plain(0)},
      {"code:255", Keystroke::Plain(255)}, {"ext:59", Keystroke::Extended(59)},
  };
  for (const Case& c : cases) {
    auto k = ParseKeyName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
  }
  for (const char* bad : {"", "f0", "f13", "alt+1", "ctrl+", "code:256", "code:-1", "code:-0", "ext:+5",
                          "ext:x", "escape", "ab"})
    EXPECT_FALSE(ParseKeyName(bad).has_value()) << bad;
}

TEST(GestureName, Table) {
  using K = PointerCommand::Kind;
  struct Case {
    const char* name;
    PointerCommand gesture;
  };
  const Case cases[] = {
      {"click:0,0", PointerCommand::At(K::Click, 0, 0)},
      {"CLICK:639,479", PointerCommand::At(K::Click, 639, 479)},
      {"rclick:10,20", PointerCommand::At(K::RightClick, 10, 20)},
      {"mclick:10,20", PointerCommand::At(K::MiddleClick, 10, 20)},
      {"tap:320,240", PointerCommand::At(K::Tap, 320, 240)},
      {"longpress:1,2", PointerCommand::At(K::LongPress, 1, 2)},
      {"drag:100,200,300,50", PointerCommand::DragStretch(100, 200, 300, 50, true)},
      {"wheel:up", PointerCommand::Step(K::WheelUp)},
      {"wheel:down", PointerCommand::Step(K::WheelDown)},
      {"pinch:in", PointerCommand::Step(K::PinchIn)},
      {"pinch:out", PointerCommand::Step(K::PinchOut)},
  };
  for (const Case& c : cases) {
    auto g = ParseGesture(c.name);
    ASSERT_TRUE(g.has_value()) << c.name;
    EXPECT_EQ(*g, c.gesture) << c.name;
    EXPECT_FALSE(ParseKeyName(c.name).has_value()) << c.name;
  }
  for (const char* bad : {"click",         "click:",
                          "click:1",       "click:1,",
                          "click:1,2,",    "click:640,0",
                          "click:0,480",   "click:-1,0",
                          "click:-0,0",    "tap:0,-0",
                          "click:+5,0",    "drag:1,2,-0,4",
                          "click:1,2,3",   "tap:1;2",
                          "drag:1,2,3",    "drag:1,2,3,4,5",
                          "wheel:left",    "wheel:",
                          "pinch:",        "pinch:wide",
                          "longpress:x,y", "c"})
    EXPECT_FALSE(ParseGesture(bad).has_value()) << bad;
}

TEST(RawPointerName, Table) {
  using W = RawPointer::What;
  using B = GestureRecogniser::Button;
  struct Case {
    const char* name;
    W what;
    B button;
    std::int64_t finger;
    int x, y;
  };
  const Case cases[] = {
      {"mouse:down:left:0,0", W::MouseDown, B::Left, 0, 0, 0},
      {"MOUSE:DOWN:RIGHT:639,479", W::MouseDown, B::Right, 0, 639, 479},
      {"mouse:down:middle:5,6", W::MouseDown, B::Middle, 0, 5, 6},
      {"mouse:move:7,8", W::MouseMove, B::Left, 0, 7, 8},
      {"mouse:up:right:9,10", W::MouseUp, B::Right, 0, 9, 10},
      {"finger:0:down:320,240", W::TouchDown, B::Left, 0, 320, 240},
      {"finger:99:move:1,2", W::TouchMove, B::Left, 99, 1, 2},
      {"finger:7:up:3,4", W::TouchUp, B::Left, 7, 3, 4},
      {"finger:cancel", W::TouchCancel, B::Left, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<RawPointer> r = ParseRawPointer(c.name);
    ASSERT_TRUE(r.has_value()) << c.name;
    EXPECT_EQ(r->what, c.what) << c.name;
    EXPECT_EQ(r->button, c.button) << c.name;
    EXPECT_EQ(r->finger, c.finger) << c.name;
    EXPECT_EQ(r->x, c.x) << c.name;
    EXPECT_EQ(r->y, c.y) << c.name;
    // The player's slops, as the window and the page hand them at scale 1.
    EXPECT_EQ(r->slop, c.what >= W::TouchDown ? kTouchSlop : kMouseSlop) << c.name;
    EXPECT_FALSE(ParseKeyName(c.name).has_value()) << c.name;
    EXPECT_FALSE(ParseGesture(c.name).has_value()) << c.name;
  }
  for (const char* bad :
       {"mouse:down:0,0", "mouse:down:thumb:0,0", "mouse:move:640,0", "mouse:up:left:1", "mouse:move",
        "mouse:", "finger:down:1,2", "finger:100:down:1,2", "finger:-1:down:1,2", "finger:1:press:1,2",
        "finger:1:down:0,480", "finger:x:up:1,2", "finger:cancel:1", "finger:"})
    EXPECT_FALSE(ParseRawPointer(bad).has_value()) << bad;

  KeyScript s;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("100 finger:2:down:10,20\n+0 finger:2:up:10,20\n", s, error)) << error;
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_FALSE(s.keys[0].pointer);
  ASSERT_TRUE(s.keys[1].raw);
  EXPECT_EQ(s.keys[1].ms, 100);
  EXPECT_EQ(s.keys[1].raw->what, W::TouchUp);
  EXPECT_FALSE(ParseKeyScript("100 mouse:down:thumb:1,2\n", s, error));
  EXPECT_NE(error.find("line 1: bad gesture \"mouse:down:thumb:1,2"), std::string::npos) << error;
  EXPECT_NE(error.find("mouse:down:B:X,Y"), std::string::npos) << error;
  EXPECT_TRUE(test::IsOneSafeLine(error)) << error;
}

TEST(KeyScript, GesturesBetweenKeys) {
  KeyScript s;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("100 f\n+10 click:5,6\n200 wheel:down # zoom out\n300 c\n", s, error)) << error;
  ASSERT_EQ(s.keys.size(), 4u);
  EXPECT_FALSE(s.keys[0].pointer);
  EXPECT_EQ(s.keys[1].ms, 110);
  EXPECT_EQ(s.keys[1].pointer, PointerCommand::At(PointerCommand::Kind::Click, 5, 6));
  EXPECT_EQ(s.keys[2].pointer, PointerCommand::Step(PointerCommand::Kind::WheelDown));
  EXPECT_EQ(s.keys[3].key, Keystroke::Plain('c'));
  EXPECT_FALSE(s.keys[3].pointer);

  EXPECT_FALSE(ParseKeyScript("100 f\n200 click:640,10\n", s, error));
  EXPECT_NE(error.find("line 2: bad gesture \"click:640,10\" (click:X,Y"), std::string::npos) << error;
  EXPECT_TRUE(test::IsOneSafeLine(error)) << error;
  EXPECT_FALSE(ParseKeyScript("100 clack:1,2\n", s, error));
  EXPECT_NE(error.find("line 1: unknown key \"clack:1,2\""), std::string::npos) << error;
}

TEST(KeyScript, AbsoluteRelativeAndComments) {
  KeyScript s;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("# a comment\n100 f\n+50 esc   # quit\n\n  200 ext:66\r\n+0 a\n", s, error))
      << error;
  ASSERT_EQ(s.keys.size(), 4u);
  EXPECT_EQ(s.keys[0].ms, 100);
  EXPECT_EQ(s.keys[1].ms, 150);
  EXPECT_EQ(s.keys[1].key, Keystroke::Plain(27));
  EXPECT_EQ(s.keys[2].ms, 200);
  EXPECT_EQ(s.keys[2].key, Keystroke::Extended(66));
  EXPECT_EQ(s.keys[3].ms, 200);
}

TEST(KeyScript, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"100 f\nfoo\n", "line 2: expected"},
      {"100 f\n200 nokey\n", "line 2: unknown key \"nokey\""},
      {"x f\n", "line 1: bad time \"x\""},
      {"-5 f\n", "line 1: bad time"},
      {"100 f\n50 d\n", "line 2: time 50 is before"},
      {"100 f d\n", "line 1: expected"},
      {"\n\n100\n", "line 3: expected"},
  };
  for (const Case& c : cases) {
    KeyScript s;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, s, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(KeyScript, TimesAreBoundedWithoutOverflow) {
  struct Case {
    std::string text;
    const char* expected;  // nullptr: accepted
    std::int64_t lastMs;
  };
  const std::string day = std::to_string(kMaxKeyGapMs), dayAndOne = std::to_string(kMaxKeyGapMs + 1);
  std::string month = day + " f\n";
  for (int i = 1; i < 30; ++i) month += "+" + day + " f\n";
  const Case cases[] = {
      {"5 f\n+9223372036854775807 f\n", "line 2: time \"+9223372036854775807\" is more than 24 hours", 0},
      {"9223372036854775807 f\n", "line 1: time \"9223372036854775807\" is more than 24 hours", 0},
      {"9223372036854775808 f\n", "line 1: bad time \"9223372036854775808\"", 0},
      {"+99999999999999999999999 f\n", "line 1: bad time", 0},
      {"-9223372036854775808 f\n", "line 1: bad time", 0},
      {"++5 f\n", "line 1: bad time \"++5\"", 0},
      {dayAndOne + " f\n", "line 1: time", 0},
      {"1000 f\n+" + dayAndOne + " d\n", "line 2: time", 0},
      {"1000 f\n" + std::to_string(kMaxKeyGapMs + 1001) + " d\n", "line 2: time", 0},
      {day + " f\n", nullptr, kMaxKeyGapMs},
      {"1000 f\n+" + day + " d\n", nullptr, kMaxKeyGapMs + 1000},
      {"1000 f\n" + std::to_string(kMaxKeyGapMs + 1000) + " d\n", nullptr, kMaxKeyGapMs + 1000},
      // A long script may go on for many days, one day at a time.
      {day + " f\n+" + day + " f\n+" + day + " f\n", nullptr, 3 * kMaxKeyGapMs},
      {"-0 f\n+0005 d\n", nullptr, 5},
      // ...up to the end of the longest run.
      {month, nullptr, kMaxRunMs},
      {month + "+1 f\n", "line 31: time \"+1\" is past 30 days (2592000000 ms)", 0},
      {month + std::to_string(kMaxRunMs + 1) + " f\n", "line 31: time \"2592000001\" is past 30 days", 0},
  };
  for (const Case& c : cases) {
    KeyScript s;
    std::string error;
    const bool ok = ParseKeyScript(c.text, s, error);
    if (c.expected) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    } else {
      ASSERT_TRUE(ok) << c.text << ": " << error;
      EXPECT_EQ(s.keys.back().ms, c.lastMs) << c.text;
    }
  }
}

TEST(KeyScript, ErrorsQuoteShortAndPrintable) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"5 \x1b[2J\x1b]0;title\x07\n", "unknown key \"\\x1b[2J\\x1b]0;title\\x07\""},
      {std::string("5 a\0b\n", 6), "unknown key \"a\\x00b\""},
      {"5 caf\xc3\xa9\n", "unknown key \"caf\\xc3\\xa9\""},
      {"5 \"\\\n", "unknown key \"\\\"\\\\\""},
      {"5 " + std::string(10'000'000, 'k') + "\n", "unknown key \"" + std::string(60, 'k') + "\"..."},
      {"\x7f"
       "5 f\n",
       "bad time \"\\x7f5\""},
      {std::string(61, '7') + " f\n", "bad time \"" + std::string(60, '7') + "\"..."},
  };
  for (const Case& c : cases) {
    KeyScript s;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, s, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_TRUE(test::IsOneSafeLine(error)) << error;
  }
}

}  // namespace
}  // namespace pipelink
