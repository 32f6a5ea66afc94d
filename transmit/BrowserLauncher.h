#pragma once

#include "platform/base/WinError.h"
#include "transmit/PacketSubmitter.h"

#include <string>

// The longest launch command line, in UTF-16 code units, that the route
// hands to a browser; a longer one is refused with
// ERROR_INSUFFICIENT_BUFFER (122), which the page shows as "too much data".
constexpr std::size_t kMaxBrowserCommandLine = 2000;

// Starts the browser's program with the URL and the field as its query, so
// that the browser sends an HTTP GET. The command line is split into
// arguments and started directly, never through a shell.
class CBrowserLauncher : public CPacketSubmitter {
public:
    explicit CBrowserLauncher(const std::u16string& strBrowserPath);
    ~CBrowserLauncher() override;

    // E_POINTER for an absent string, 122 for a command line over the limit,
    // else 0 or the platform's error code from starting the program.
    int Submit(const char16_t* url, const char* packet) override;

private:
    std::u16string m_strBrowserPath;
};
