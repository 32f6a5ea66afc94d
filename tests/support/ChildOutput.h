#pragma once

#include <cstdarg>
#include <cstdio>

// One line on stdout for the test that runs this program, flushed at once:
// the test reads it while the wizard is still running, and a crash later on
// must not lose it.
[[gnu::format(printf, 1, 2)]] inline void ReportLine(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::putchar('\n');
    std::fflush(stdout);
}
