// Tests of the runner's script parser and its strict number readers: what each command line turns
// into, and that every kind of bad line is reported with its own line number and a useful message.
#include "app/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using courier::CommandKind;
using courier::ParseScript;
using courier::ScriptError;

// Uses every command together with the layouts a script may have: comments, a blank line,
// indentation, trailing spaces, a Windows line end and a last line without a newline. The commands
// are checked by kind and line first, then by their arguments.
TEST(ScriptTest, GoodLinesBecomeCommands) {
  const std::string text =
      "# a comment line\n"
      "\n"
      "wait 1.5\n"
      "frames 10   # trailing comment\n"
      "  click Canvas/Count Button  \n"
      "press 540 960\r\n"
      "move -12.25 0\n"
      "release\n"
      "tap 1 2\n"
      "pause\n"
      "resume\n"
      "dump\n"
      "quit\n"
      "wait 0";
  const courier::Script s = ParseScript(text, "demo.txt");
  struct Expect {
    CommandKind kind;
    int line;
  };
  const std::vector<Expect> expected = {
      {CommandKind::Wait, 3},    {CommandKind::Frames, 4},  {CommandKind::Click, 5}, {CommandKind::Press, 6},
      {CommandKind::Move, 7},    {CommandKind::Release, 8}, {CommandKind::Tap, 9},   {CommandKind::Pause, 10},
      {CommandKind::Resume, 11}, {CommandKind::Dump, 12},   {CommandKind::Quit, 13}, {CommandKind::Wait, 14},
  };
  // An assertion, because the loop and the checks after it index into the commands and would run
  // past the end of a shorter list.
  ASSERT_EQ(s.commands.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.commands[i].kind, expected[i].kind) << "command " << i;
    EXPECT_EQ(s.commands[i].line, expected[i].line) << "command " << i;
  }
  EXPECT_EQ(s.fileName, "demo.txt");
  EXPECT_DOUBLE_EQ(s.commands[0].seconds, 1.5);
  EXPECT_EQ(s.commands[1].frames, 10);
  EXPECT_EQ(s.commands[2].name, "Canvas/Count Button");  // the rest of the line, spaces inside kept
  EXPECT_FLOAT_EQ(s.commands[3].x, 540);
  // This line ends in \r\n, so 960 shows that the carriage return is not taken as part of the
  // number.
  EXPECT_FLOAT_EQ(s.commands[3].y, 960);
  EXPECT_FLOAT_EQ(s.commands[4].x, -12.25f);
  EXPECT_FLOAT_EQ(s.commands[6].y, 2);
  EXPECT_DOUBLE_EQ(s.commands[11].seconds, 0);
}

// Covers text with no lines at all, blank lines, indented comments and a line of only a tab and a
// space; none of them is an error.
TEST(ScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  for (const char* text : {"", "\n\n", "# only\n   # comments\n", "\t \n"})
    EXPECT_TRUE(ParseScript(text, "x").commands.empty()) << "text: " << text;
}

TEST(ScriptTest, BadLinesNameTheirLineAndTheFix) {
  struct Case {
    std::string line;
    std::string mustContain;
  };
  // Each fragment must appear in the message, so rewording a message means changing its case here.
  // `Wait` shows that commands are case-sensitive. Exponents, hex, nan and a bare trailing point
  // are refused although the C library's number readers would accept them.
  const std::vector<Case> cases = {
      {"wiat 1", "unknown command \"wiat\" (did you mean \"wait\"?)"},
      {"jump", "the commands are: wait S, frames N"},
      {"Wait 1", "unknown command \"Wait\""},
      {"wait", "wait takes one number of seconds (write \"wait 1.5\"); got 0 arguments"},
      {"wait 1 2", "got 2 arguments"},
      {"wait abc", "\"abc\" is not a decimal number of seconds"},
      {"wait 1e3", "\"1e3\" is not a decimal number"},
      {"wait nan", "is not a decimal number"},
      {"wait 0x10", "is not a decimal number"},
      {"wait 1.", "is not a decimal number"},
      {"wait -1", "-1 is negative"},
      {"wait 2000000", "more than the limit"},
      {"frames 1.5", "\"1.5\" is not a whole number of frames"},
      {"frames -3", "is not a whole number of frames"},
      {"frames 99999999999", "is not a whole number of frames from 0 to 1000000000"},
      {"frames", "frames takes one whole number of frames"},
      {"click", "click needs the name or slash path"},
      {"click Canvas//Play", "has an empty part"},
      {"click /Play", "has an empty part"},
      {"press 10", "press takes two numbers, X and Y in screen pixels from the bottom-left corner"},
      {"tap 10 y", "tap: Y \"y\" is not a decimal number of pixels"},
      {"move x 10", "move: X \"x\" is not a decimal number"},
      {"press 1 2000000", "more than 1000000 pixels"},
      {"release now", "release takes no arguments (write \"release\"); got 1 argument"},
      {"dump all", "dump takes no arguments"},
      {"quit 0", "quit takes no arguments"},
      {"pause 1", "pause takes no arguments"},
  };
  for (const Case& c : cases) {
    // Good lines before the bad one, so the reported number must be the bad line's own.
    const std::string text = "wait 1\n# comment\n\n" + c.line + "\ndump\n";
    // ParseScript reports a bad line by throwing, so reaching the line after the call is itself a
    // failure. It is added without leaving the test, and the remaining cases still run.
    try {
      ParseScript(text, "s.txt");
      ADD_FAILURE() << "no error for: " << c.line;
    } catch (const ScriptError& e) {
      // The good line, the comment and the blank line before it put the bad line at 4.
      EXPECT_EQ(e.Line(), 4) << c.line;
      EXPECT_EQ(e.File(), "s.txt") << c.line;
      EXPECT_NE(e.Message().find(c.mustContain), std::string::npos) << c.line << "\n  got: " << e.Message();
      // rfind with position 0 can match only at the start, so this checks that what() begins with
      // the file and line.
      EXPECT_EQ(std::string(e.what()).rfind("s.txt:4: ", 0), 0u) << e.what();
    }
  }
}

TEST(ScriptTest, TheFirstBadLineIsReported) {
  try {
    ParseScript("dump\nbogus\nwait x\n", "two.txt");
    FAIL() << "expected an error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line(), 2);
  }
}

TEST(ScriptTest, DecimalsAreReadExactlyAndStrictly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // The longest accepted number here has 15 digits and one with 16 is refused. Whole numbers of 15
  // digits lie below 2^53, so a double holds them exactly, while some of 16 digits would be
  // rounded.
  const std::vector<Case> cases = {
      {"0", true, 0},     {"12", true, 12},
      {"0.5", true, 0.5}, {"-3.25", true, -3.25},
      {"+2", true, 2},    {"-0", true, 0},
      {"0.1", true, 0.1}, {"123456789012345", true, 123456789012345.0},
      {"", false, 0},     {"-", false, 0},
      {".5", false, 0},   {"5.", false, 0},
      {"1e5", false, 0},  {"inf", false, 0},
      {"1,5", false, 0},  {"1.2.3", false, 0},
      {"--1", false, 0},  {"1234567890123456", false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a parser that returned true without setting the value would be
    // caught. For `-0` the comparison accepts either zero, as -0.0 equals 0.
    double v = -99;
    EXPECT_EQ(courier::ParseDecimal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;  // exact: the same bits on every library
    }
  }
}

// The limit itself is allowed: 1000 passes with a limit of 1000 and 1001 does not.
// 18446744073709551616 is one more than 64 bits can hold and would wrap to 0 in a reader that did
// not check for overflow before adding a digit.
TEST(ScriptTest, UnsignedIntegersRespectTheirLimit) {
  std::uint64_t v = 0;
  EXPECT_TRUE(courier::ParseUnsigned("18446744073709551615", UINT64_MAX, v));
  EXPECT_EQ(v, UINT64_MAX);
  EXPECT_FALSE(courier::ParseUnsigned("18446744073709551616", UINT64_MAX, v));
  EXPECT_TRUE(courier::ParseUnsigned("1000", 1000, v));
  EXPECT_FALSE(courier::ParseUnsigned("1001", 1000, v));
  EXPECT_FALSE(courier::ParseUnsigned("", 1000, v));
  EXPECT_FALSE(courier::ParseUnsigned("-1", 1000, v));
}

}  // namespace
