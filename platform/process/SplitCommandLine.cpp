/*
 * Splits a command line in one pass from left to right. ReadProgramName takes the first argument
 * under its simpler rules; SplitCommandLine then skips blanks and calls ReadArgument until the
 * line is used up, with the position i carried from call to call.
 */
#include "platform/process/Process.h"

namespace {

bool IsBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t';
}

// Returns the position after the name.
std::size_t ReadProgramName(std::u16string_view line, std::u16string& name)
{
    bool quoted = false;
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        const char16_t ch = line[i];
        if (ch == u'"')
            quoted = !quoted;
        else if (IsBlank(ch) && !quoted)
            break;
        else
            name.push_back(ch);
    }
    return i;
}

// A run of backslashes at i; a quote after it is left for the caller unless
// the run escapes it. Returns the position after what was consumed.
std::size_t ReadBackslashes(std::u16string_view line, std::size_t i, std::u16string& arg)
{
    std::size_t count = 0;
    while (i + count < line.size() && line[i + count] == u'\\')
        ++count;
    const std::size_t end = i + count;
    if (end == line.size() || line[end] != u'"') {
        arg.append(count, u'\\');
        return end;
    }
    // Three backslashes and a quote give one backslash and a literal quote, and the quote is
    // consumed. With two, one backslash is added and the caller meets the quote as a quoting mark.
    arg.append(count / 2, u'\\');
    if (count % 2 == 0)
        return end;
    arg.push_back(u'"');
    return end + 1;
}

std::u16string ReadArgument(std::u16string_view line, std::size_t& i)
{
    std::u16string arg;
    bool quoted = false;
    while (i < line.size()) {
        const char16_t ch = line[i];
        if (IsBlank(ch) && !quoted)
            break;
        if (ch == u'\\') {
            i = ReadBackslashes(line, i, arg);
        } else if (ch == u'"' && quoted && i + 1 < line.size() && line[i + 1] == u'"') {
            // In a"b"" c the pair after b adds one quote and ends quoting, so the blank ends the
            // argument as ab".
            arg.push_back(u'"');
            quoted = false;
            i += 2;
        } else if (ch == u'"') {
            quoted = !quoted;
            ++i;
        } else {
            arg.push_back(ch);
            ++i;
        }
    }
    return arg;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine)
{
    // Starts with one element, so even an empty line yields a program name.
    std::vector<std::u16string> args(1);
    std::size_t i = ReadProgramName(commandLine, args.front());
    for (;;) {
        while (i < commandLine.size() && IsBlank(commandLine[i]))
            ++i;
        // Checked after skipping blanks, so trailing blanks add no empty argument.
        if (i == commandLine.size())
            return args;
        args.push_back(ReadArgument(commandLine, i));
    }
}
