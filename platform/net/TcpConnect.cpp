/*
 * Tests whether a TCP connection to a host can be made, returning 0 or an errno value. The name is
 * resolved and its addresses are tried in turn until one accepts; each socket is closed at once,
 * so no connection is handed back.
 */
#include "platform/net/TcpConnect.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

int ConnectTo(const addrinfo& address)
{
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return errno;
    int result = 0;
    while (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINTR) {
            // Saved before close, which may overwrite errno.
            result = errno;
            break;
        }
    }
    close(fd);
    return result;
}

}  // namespace

int TryTcpConnect(const std::string& host, unsigned short port)
{
    if (host.empty())
        return EHOSTUNREACH;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    // getaddrinfo reports failures in codes of its own, not errno values, so they are mapped to
    // one here.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return EHOSTUNREACH;
    const std::unique_ptr<addrinfo, AddressListDeleter> list(found);
    int result = EHOSTUNREACH;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        // When every address fails, the caller gets the error of the last one tried.
        result = ConnectTo(*address);
        if (result == 0)
            break;
    }
    return result;
}
