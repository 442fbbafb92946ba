/*
 * Reads tables of argument lists against small programs of two options and compares the answers
 * with what is expected. The options' setters append what they are given to a Taken, so a row
 * shows which options took effect, and in which order, before the reader stopped. Faults are
 * followed one step further, through AnswerWithoutRunning, to the error stream and the exit code.
 * The last test compares a whole help page, line breaks and columns included.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pipelink {
namespace {

struct Taken {
  std::string taken;  // "name=value;" for every option taken, in order
};

// Serves as an option's setter: it records the call and returns no fault text, which lets the
// reader go on. A setter that returns text, such as InvalidValue's, ends the reading with
// Asked::kBadUsage.
std::string Take(std::string_view name, std::string_view v, Taken& into) {
  into.taken += std::string(name) + "=" + std::string(v) + ";";
  return {};
}

// A program of two options, to read command lines against; each option is
// set by its own setter.
const Program<Taken> kProgram{"prog",
                              "Does a thing.",
                              {{{"--flag", "", "a flag"}, &Take},
                               {{"--count", "N", "how many"},
                                [](std::string_view name, std::string_view v, Taken& into) {
                                  // One word is refused before anything is recorded, so a row can
                                  // provoke a setter's own fault; other values, even "-4" or
                                  // "a=b", go on to Take.
                                  if (v == "bad") return InvalidValue(name, v, "a count");
                                  return Take(name, v, into);
                                }}},
                              ""};

struct Read {
  Reading reading;
  std::string taken;
};

// Starts each call with an empty Taken, so no row sees what an earlier one recorded.
Read ReadLine(const std::vector<std::string>& args) {
  Taken into;
  Read r;
  r.reading = ReadCommandLine(kProgram, args, into);
  r.taken = into.taken;
  return r;
}

// Arguments after the deciding one are not looked at: "--flag", "--version", "--bogus" answers
// kVersion with "--flag=;" recorded, and the unknown option raises no fault. "-4" passes as a
// value, but "--flag" after "--count" does not, so that row reports a missing value.
TEST(CommandLineReader, ReadsLeftToRightAndTheFirstAnswerDecides) {
  const struct {
    std::vector<std::string> args;
    Asked asked;
    // The fault in rows that expect kBadUsage, the recorded options in the others.
    std::string taken_or_fault;
  } table[] = {
      {{}, Asked::kRun, ""},
      {{"--flag", "--count", "3"}, Asked::kRun, "--flag=;--count=3;"},
      {{"--count=3", "--count", "-4"}, Asked::kRun, "--count=3;--count=-4;"},
      {{"--count="}, Asked::kRun, "--count=;"},
      {{"--count=a=b"}, Asked::kRun, "--count=a=b;"},
      {{"--flag", "--"}, Asked::kRun, "--flag=;"},
      {{"--help"}, Asked::kHelp, ""},
      {{"-h"}, Asked::kHelp, ""},
      {{"--flag", "--version", "--bogus"}, Asked::kVersion, "--flag=;"},
      {{"--version", "--help"}, Asked::kVersion, ""},
      {{"--bogus", "--help"}, Asked::kBadUsage, "unrecognized option \"--bogus\""},
      {{"--count", "bad", "--help"}, Asked::kBadUsage, "invalid --count \"bad\": expected a count"},
      {{"--count"}, Asked::kBadUsage, "option --count needs a value"},
      {{"--count", ""}, Asked::kBadUsage, "option --count needs a value"},
      {{"--count", "--flag"}, Asked::kBadUsage, "option --count needs a value"},
      // A flag's value, when given, is read: 0, no and false turn it off;
      // an empty one is none.
      {{"--flag="}, Asked::kRun, "--flag=;"},
      {{"--flag=0", "--flag=no", "--flag=false"}, Asked::kRun, "--flag=0;--flag=0;--flag=0;"},
      {{"--flag=1"},
       Asked::kBadUsage,
       "invalid --flag \"1\": expected no value, or 0, no or false to leave it off"},
      {{"--flag=yes"},
       Asked::kBadUsage,
       "invalid --flag \"yes\": expected no value, or 0, no or false to leave it off"},
      {{"--flag=No"},
       Asked::kBadUsage,
       "invalid --flag \"No\": expected no value, or 0, no or false to leave it off"},
      {{"--flag", "0"}, Asked::kBadUsage, "unexpected argument \"0\""},
      {{"--help=0"}, Asked::kBadUsage, "option --help takes no value"},
      {{"--version=2"}, Asked::kBadUsage, "option --version takes no value"},
      {{"--cou"}, Asked::kBadUsage, "unrecognized option \"--cou\""},
      {{"-f"}, Asked::kBadUsage, "unrecognized option \"-f\""},
      {{"-"}, Asked::kBadUsage, "unexpected argument \"-\""},
      {{"file"}, Asked::kBadUsage, "unexpected argument \"file\""},
      {{"--", "--flag"}, Asked::kBadUsage, "unexpected argument \"--flag\""},
  };
  for (const auto& t : table) {
    std::string line;
    for (const auto& a : t.args) line += a + " ";
    const Read r = ReadLine(t.args);
    EXPECT_EQ(r.reading.asked, t.asked) << line;
    EXPECT_EQ(t.asked == Asked::kBadUsage ? r.reading.fault : r.taken, t.taken_or_fault) << line;
  }
}

// What a terminal would otherwise be made to do: set its title, clear the
// screen, start a line of its own.
TEST(CommandLineReader, WhatWasTypedIsShownQuotedOnOneLine) {
  // Control and non-ASCII bytes are expected as \x and two hex digits, quotes and backslashes with
  // a backslash before them. A hundred x's are cut to 60, with the dots outside the closing quote.
  // An unknown option is shown without its value, so "--seed=..." gives just "--seed".
  const struct {
    std::vector<std::string> args;
    std::string fault;
  } table[] = {
      {{"--seed=\x1b]0;x\x07"}, "unrecognized option \"--seed\""},
      {{"--count=\x1b]0;x\x07\nline"}, "invalid --count \"\\x1b]0;x\\x07\\x0aline\": expected a count"},
      {{"--\x1b[2J"}, "unrecognized option \"--\\x1b[2J\""},
      {{"--fl\nag"}, "unrecognized option \"--fl\\x0aag\""},
      {{"caf\xc3\xa9"}, "unexpected argument \"caf\\xc3\\xa9\""},
      {{"\xff\xfe"}, "unexpected argument \"\\xff\\xfe\""},
      {{"say \"\\\""}, "unexpected argument \"say \\\"\\\\\\\"\""},
      {{std::string(100, 'x')}, "unexpected argument \"" + std::string(60, 'x') + "\"..."},
  };
  for (const auto& t : table) {
    // Its --count refuses whatever it is given; kProgram's would accept the escape sequence and
    // leave no fault to look at.
    const Program<Taken> refusing{"prog",
                                  "Does a thing.",
                                  {{{"--flag", "", "a flag"}, &Take},
                                   {{"--count", "N", "how many"},
                                    [](std::string_view name, std::string_view v, Taken&) {
                                      return InvalidValue(name, v, "a count");
                                    }}},
                                  ""};
    Taken into;
    Reading r = ReadCommandLine(refusing, t.args, into);
    EXPECT_EQ(r.fault, t.fault);
    std::ostringstream out, err;
    EXPECT_EQ(AnswerWithoutRunning(kProgram, r, out, err), std::optional<int>(kExitUsage));
    EXPECT_EQ(err.str(), "prog: " + t.fault + "\nTry 'prog --help' for more information.\n");
    EXPECT_EQ(out.str(), "");
  }
}

// The breaks follow from the widths. The first line ends at 77 characters, and " the" would make
// it 81. Option texts start after 24 characters: "--long-option-name VALUE" with its indent takes
// 26, so its text moves to the next line. For --words, 24 + 20 + 1 + 40 is 85 and breaks, while 24
// + 40 + 1 + 10 is 75 and fits.
TEST(CommandLineReader, TheHelpIsWrappedUnderItsOptions) {
  const Program<Taken> p{
      "prog",
      "One paragraph that is long enough to need a second line when it is wrapped to the "
      "width of a terminal.\nA second paragraph.",
      {{{"--long-option-name", "VALUE", "short"}, &Take},
       {{"--words", "", std::string(20, 'w') + " " + std::string(40, 'w') + " " + std::string(10, 'w')},
        &Take}},
      "Last words.\n\nAfter a blank line."};
  // The program lists neither --help nor --version; ProgramHelp adds them after its own options.
  EXPECT_EQ(ProgramHelp(p),
            "Usage: prog [OPTION]...\n"
            "One paragraph that is long enough to need a second line when it is wrapped to\n"
            "the width of a terminal.\n"
            "A second paragraph.\n"
            "\n"
            "  --long-option-name VALUE\n"
            "                        short\n"
            "  --words               " +
                std::string(20, 'w') +
                "\n"
                "                        " +
                std::string(40, 'w') + " " + std::string(10, 'w') +
                "\n"
                "  --help                show this help and exit\n"
                "  --version             show the version and exit\n"
                "\n"
                "Last words.\n"
                "\n"
                "After a blank line.\n");
}

}  // namespace
}  // namespace pipelink
