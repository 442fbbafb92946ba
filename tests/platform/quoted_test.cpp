// What a message may carry of outside text: printable ASCII as it is,
// everything else spelled out, so no byte of it acts on a terminal.
#include "platform/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace pipelink {
namespace {

TEST(Quoted, ControlBytesAndHighBytesAreSpelledOut) {
  struct Case {
    std::string text, quoted, escaped;
  };
  const Case cases[] = {
      {"x11", "\"x11\"", "x11"},
      {"x11\x1b[2J not available", "\"x11\\x1b[2J not available\"", "x11\\x1b[2J not available"},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\\\c"},
      {std::string("nul\0here", 8), "\"nul\\x00here\"", "nul\\x00here"},
      {"\r\n\t\x7f\xc3\xa4", "\"\\x0d\\x0a\\x09\\x7f\\xc3\\xa4\"", "\\x0d\\x0a\\x09\\x7f\\xc3\\xa4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quoted(c.text), c.quoted);
    EXPECT_EQ(Escaped(c.text), c.escaped);
  }
}

TEST(Quoted, LongTextIsCut) {
  const std::string long_text(500, 'e');
  EXPECT_EQ(Quoted(long_text), "\"" + std::string(kQuotedMax, 'e') + "\"...");
  EXPECT_EQ(Escaped(long_text), std::string(kEscapedMax, 'e') + "...");
  EXPECT_EQ(Escaped(std::string(kEscapedMax, 'e')), std::string(kEscapedMax, 'e'));
}

}  // namespace
}  // namespace pipelink
