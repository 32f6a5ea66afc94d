#pragma once

#include "platform/base/Types.h"
#include "platform/thread/Thread.h"

#include <atomic>
#include <string>

// The connection probe's input. One per process, never destroyed while the
// process runs: a probe still connecting may outlive the wizard.
struct ProbeContext {
    // Set by start-up right after the probe starts, cleared by the probe when it
    // ends (and by shutdown); only ever a marker.
    std::atomic<ThreadMarker> nThreadMarker{0};
    // The "Server" setting: a host name or address, optionally ":port" (default 80;
    // an IPv6 address with a port is written in brackets, "[::1]:8080").
    std::u16string strServer;
};

// 1 once the probe has reached the server; written only by the probe, 0 to 1 once.
extern std::atomic<LONG> g_bInternetAvailable;

inline constexpr unsigned short kDefaultServerPort = 80;

// Splits "host", "host:port", "[v6]" or "[v6]:port"; an address with several
// colons and no brackets is a bare IPv6 address. FALSE for a malformed port.
BOOL SplitServer(const std::u16string& server, std::string& host, unsigned short& port);

// The probe's thread procedure: one TCP connection to the server, nothing sent.
// Returns 0 when the connection was made, else the socket layer's error code.
UINT ConnectionProbeProc(void* pContext);
