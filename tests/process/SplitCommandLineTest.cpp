/*
 * Checks that SplitCommandLine cuts a command line into the arguments a Windows C runtime would
 * give a program, one table row per rule.
 */
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

// A line and the arguments expected from it, with the program name first. Even the empty line
// gives one argument, an empty program name.
struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> args;
};

// Shows the line as UTF-8 in failure output, where a char16_t pointer would tell the reader
// little.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << testing::PrintToString(ToUtf8(c.line));
}

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

// Backslashes count only before a quote, where each pair becomes one: three and a quote give one
// backslash and a literal quote, while four give two and open a quoted part. In the program name
// they stay as they are. Inside quotes, a doubled quote gives one quote and ends the quoted part,
// so a"b"" c splits into ab" and c.
TEST_P(SplitCommandLineTest, GivesTheRuntimesArguments)
{
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args);
}

// Each line starts with a program name, whose rules differ from the rest.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLineTest,
    testing::Values(SplitCase{u"", {u""}}, SplitCase{u"prog", {u"prog"}},
                    SplitCase{u"prog a  b\t\tc ", {u"prog", u"a", u"b", u"c"}},
                    SplitCase{u" http://h/p?PACKET=x", {u"", u"http://h/p?PACKET=x"}},
                    SplitCase{u"\"c:\\program files\\b\\iexplore.exe\" -nohome",
                              {u"c:\\program files\\b\\iexplore.exe", u"-nohome"}},
                    SplitCase{u"c:\\dir\\\"with space\"\\x.exe arg", {u"c:\\dir\\with space\\x.exe", u"arg"}},
                    SplitCase{u"p \"a b c\" d e", {u"p", u"a b c", u"d", u"e"}},
                    SplitCase{u"p \"ab\\\"c\" \"\\\\\" d", {u"p", u"ab\"c", u"\\", u"d"}},
                    SplitCase{u"p a\\\\\\b d\"e f\"g h", {u"p", u"a\\\\\\b", u"de fg", u"h"}},
                    SplitCase{u"p a\\\\\\\"b c d", {u"p", u"a\\\"b", u"c", u"d"}},
                    SplitCase{u"p a\\\\\\\\\"b c\" d e", {u"p", u"a\\\\b c", u"d", u"e"}},
                    SplitCase{u"p a\"b\"\" c d", {u"p", u"ab\"", u"c", u"d"}}, SplitCase{u"p \"\"", {u"p", u""}},
                    SplitCase{u"p \"\"\"", {u"p", u"\""}},
                    SplitCase{u"p \"open to the end", {u"p", u"open to the end"}},
                    SplitCase{u"p trailing\\", {u"p", u"trailing\\"}}, SplitCase{u"p \\\\\\\\\"", {u"p", u"\\\\"}},
                    SplitCase{u"p x?PACKET=]/a=", {u"p", u"x?PACKET=]/a="}},
                    SplitCase{u"p ü\u00e9\u4e2d", {u"p", u"ü\u00e9\u4e2d"}}),
    [](const auto& info) { return TestNameFromText(std::u16string_view(info.param.line)); });

}  // namespace
