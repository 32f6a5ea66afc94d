#pragma once

#include "platform/base/Types.h"

// The application framework's command-line information: ParseCommandLine
// calls ParseParam once for each parameter after the program's name.
class CCommandLineInfo {
public:
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    CCommandLineInfo(const CCommandLineInfo&) = delete;
    CCommandLineInfo& operator=(const CCommandLineInfo&) = delete;

    // text: the parameter, without the leading "/" or "-" of a switch.
    // bFlag: TRUE for a switch. bLast: TRUE for the last parameter.
    virtual void ParseParam(const char16_t* text, BOOL bFlag, BOOL bLast) = 0;
};

// The shell has already split the command line: each argv entry after the
// program's name (UTF-8) is one parameter, a switch when it begins with "/" or "-".
void ParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv);
