/*
 * Wraps one blocking IPv4 socket on loopback and parses HTTP/1.1 answers from it by hand.
 * ReadResponse takes one answer at a time out of m_buffer, and Fill and Receive top that buffer up
 * until a deadline passes. Bytes beyond the answer stay in m_buffer, so pipelined answers are read
 * by calling ReadResponse again. WaitForClose reads the socket directly and does not look at
 * m_buffer.
 */
#include "tests/regserver/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

using Clock = std::chrono::steady_clock;

CRawConnection::CRawConnection(int port, const char* source)
{
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // Binding before connecting fixes the address the server sees; the port in from stays 0, so
    // the system picks a free one.
    if (m_fd >= 0 && (bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
                      connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)) {
        close(m_fd);
        m_fd = -1;
    }
}

CRawConnection::~CRawConnection()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CRawConnection::Send(std::string_view bytes)
{
    while (m_fd >= 0 && !bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. send may
        // take only part of the bytes, hence the loop.
        const ssize_t sent = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return m_fd >= 0;
}

CRawConnection::Received CRawConnection::Receive(Clock::time_point deadline, std::string& into)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{m_fd, POLLIN, 0};
    // A failed connection counts as Nothing, not Closed, and so does a remainder under 1 ms, which
    // the cast rounds down to 0.
    if (m_fd < 0 || left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        return Received::Nothing;
    char buffer[16384];
    const ssize_t count = recv(m_fd, buffer, sizeof buffer, 0);
    if (count <= 0)
        return Received::Closed;
    into.append(buffer, static_cast<std::size_t>(count));
    return Received::Bytes;
}

bool CRawConnection::Fill(Clock::time_point deadline)
{
    return Receive(deadline, m_buffer) == Received::Bytes;
}

RawResponse CRawConnection::ReadResponse(std::chrono::milliseconds limit, bool head)
{
    const Clock::time_point deadline = Clock::now() + limit;
    std::size_t end = 0;
    while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill(deadline))
            return {};
    }
    RawResponse response;
    // Keeps the last header's line end, so that the loop finds one for each line. For "HTTP/1.1
    // 200 OK" without headers, end and lineEnd are 15 and the text is 17 long: 15 + 2 < 17 fails
    // and the loop is skipped.
    const std::string headText = m_buffer.substr(0, end + 2);
    std::size_t lineEnd = headText.find("\r\n");
    if (headText.rfind("HTTP/1.1 ", 0) != 0 || lineEnd < 12)
        return {};
    response.status = std::stoi(headText.substr(9, 3));
    while (lineEnd + 2 < headText.size()) {
        const std::size_t next = headText.find("\r\n", lineEnd + 2);
        const std::string line = headText.substr(lineEnd + 2, next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        response.headers[name] = colon == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', colon + 1));
        lineEnd = next;
    }
    m_buffer.erase(0, end + 4);
    const auto length = response.headers.find("content-length");
    // Without Content-Length the body is empty, so an interim 100 comes back as an answer of its
    // own.
    const std::size_t size = head || length == response.headers.end() ? 0 : std::stoul(length->second);
    while (m_buffer.size() < size) {
        if (!Fill(deadline))
            return {};
    }
    response.body = m_buffer.substr(0, size);
    m_buffer.erase(0, size);
    return response;
}

bool CRawConnection::WaitForClose(std::chrono::milliseconds limit, std::string* received)
{
    const Clock::time_point deadline = Clock::now() + limit;
    std::string ignored;
    Received got = Received::Bytes;
    while ((got = Receive(deadline, received ? *received : ignored)) == Received::Bytes) {
    }
    return got == Received::Closed;
}
