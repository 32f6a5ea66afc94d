/*
 * Collects listening sockets inherited through the environment and describes a socket's local
 * address as text. TakePassedSockets parses the variables, clears them, then checks each
 * descriptor before listing it. An empty list with an empty error means nothing was passed to this
 * process; a set error comes with an empty list.
 */
#include "tools/regserver/PassedSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kFirstPassedDescriptor = 3;
// More than any socket unit lists; guards against a wild LISTEN_FDS.
constexpr int kMaxPassed = 64;

bool ReadNumber(const char* text, long& value)
{
    if (text == nullptr)
        return false;
    const std::string_view view(text);
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be a number: "3x" stops at the x and is refused, as is a value too large
    // for long.
    return ec == std::errc() && end == view.data() + view.size() && !view.empty();
}

bool IsListeningStream(int fd)
{
    int type = 0;
    int listening = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    // getsockopt writes the size it used into length, so it is set again before the second call.
    length = sizeof listening;
    return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
}

}  // namespace

PassedSockets TakePassedSockets()
{
    PassedSockets passed;
    long pid = 0;
    long count = 0;
    const bool forUs = ReadNumber(std::getenv("LISTEN_PID"), pid) && pid == getpid();
    const bool counted = ReadNumber(std::getenv("LISTEN_FDS"), count);
    // Both numbers are parsed by now, and clearing comes before the first return, so the variables
    // go even when the pid differs or the count is unusable.
    unsetenv("LISTEN_PID");
    unsetenv("LISTEN_FDS");
    unsetenv("LISTEN_FDNAMES");
    if (!forUs)
        return passed;
    if (!counted || count < 1 || count > kMaxPassed) {
        passed.error = "LISTEN_FDS does not name from 1 to 64 sockets";
        return passed;
    }
    // A count of 2 checks descriptors 3 and 4.
    for (int fd = kFirstPassedDescriptor; fd < kFirstPassedDescriptor + count; ++fd) {
        if (!IsListeningStream(fd)) {
            passed.error = "descriptor " + std::to_string(fd) + " passed by systemd is not a listening stream socket";
            // One unsuitable descriptor rejects the whole set, so the caller never gets a partial
            // list.
            passed.descriptors.clear();
            return passed;
        }
        // Keeps the socket from staying open in a program this process later executes.
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        passed.descriptors.push_back(fd);
    }
    return passed;
}

std::string ListeningAddress(int listener)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return "an unknown address";
    char host[INET6_ADDRSTRLEN] = {};
    switch (address.ss_family) {
    case AF_INET: {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
        return std::string(host) + ':' + std::to_string(ntohs(v4.sin_port));
    }
    case AF_INET6: {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        return '[' + std::string(host) + "]:" + std::to_string(ntohs(v6.sin6_port));
    }
    case AF_UNIX: {
        const auto& local = reinterpret_cast<const sockaddr_un&>(address);
        // The path's room is what getsockname reported beyond the fixed part; an unnamed socket
        // has none and gives "unix:". The path may lack a terminating NUL, hence strnlen.
        const std::size_t pathLength =
            length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
        return "unix:" + std::string(local.sun_path, strnlen(local.sun_path, pathLength));
    }
    default: return "an unknown address";
    }
}
