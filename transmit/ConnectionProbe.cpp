/*
 * Tests whether the configured server can be reached and records a success in a process-wide flag.
 * The thread procedure splits the server text into host and port, makes one connection attempt,
 * raises the flag on success and then clears the marker in the context. Text that cannot be split
 * yields EINVAL without a connection attempt.
 */
#include "transmit/ConnectionProbe.h"

#include "platform/net/TcpConnect.h"
#include "platform/text/Text.h"

#include <cerrno>

std::atomic<LONG> g_bInternetAvailable{0};

namespace {

BOOL ParsePort(std::u16string_view digits, unsigned short& port)
{
    // At most five digits keeps the sum at 99999 or less, so it cannot overflow before the range
    // check; "00080" still gives 80.
    if (digits.empty() || digits.size() > 5)
        return FALSE;
    unsigned value = 0;
    for (char16_t ch : digits) {
        if (ch < u'0' || ch > u'9')
            return FALSE;
        value = value * 10 + unsigned(ch - u'0');
    }
    if (value == 0 || value > 65535)
        return FALSE;
    port = static_cast<unsigned short>(value);
    return TRUE;
}

}  // namespace

BOOL SplitServer(const std::u16string& server, std::string& host, unsigned short& port)
{
    port = kDefaultServerPort;
    std::u16string_view text = server;
    if (!text.empty() && text.front() == u'[') {
        const std::size_t close = text.find(u']');
        if (close == std::u16string_view::npos)
            return FALSE;
        // For "[::1]:8080" close is 4, so the host is "::1" and rest is ":8080".
        host = ToUtf8(text.substr(1, close - 1));
        const std::u16string_view rest = text.substr(close + 1);
        if (rest.empty())
            return TRUE;
        return rest.front() == u':' ? ParsePort(rest.substr(1), port) : FALSE;
    }
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos || text.find(u':', colon + 1) != std::u16string_view::npos) {
        host = ToUtf8(text);
        return TRUE;
    }
    host = ToUtf8(text.substr(0, colon));
    return ParsePort(text.substr(colon + 1), port);
}

UINT ConnectionProbeProc(void* pContext)
{
    auto* context = static_cast<ProbeContext*>(pContext);
    std::string host;
    unsigned short port = kDefaultServerPort;
    const int result = SplitServer(context->strServer, host, port) ? TryTcpConnect(host, port) : EINVAL;
    if (result == 0)
        g_bInternetAvailable.store(1);
    // Cleared last, after the final use of strServer and on failure too.
    context->nThreadMarker.store(0);
    return static_cast<UINT>(result);
}
