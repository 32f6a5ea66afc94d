#pragma once

#include <cstdio>

// True when the first argument asks for help: --help, -h, /? or help. Such a
// run prints the help and stores nothing.
bool IsHelpRequest(int argc, const char* const* argv);

// The switches, the exit statuses and where the data live.
void PrintHelp(std::FILE* out);
