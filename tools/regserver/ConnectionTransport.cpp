/*
 * Moves bytes over a non-blocking socket, directly or through OpenSSL, and reduces both ways of
 * reporting to one TransportResult. The TLS session, once set up, decides the path of each Receive
 * and Send, while ReceiveRaw goes round it. StartTls therefore has to come before the first byte
 * is moved.
 */
#include "tools/regserver/ConnectionTransport.h"

#include "tools/regserver/TlsContext.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace {

// Reads errno, so it must directly follow the socket call whose count it is given.
TransportResult SocketResult(ssize_t count)
{
    if (count > 0)
        return {TransportResult::Kind::Done, static_cast<std::size_t>(count)};
    if (count == 0)
        return {TransportResult::Kind::End, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {TransportResult::Kind::Again, 0};
    if (errno == EINTR)
        return {TransportResult::Kind::Interrupted, 0};
    return {TransportResult::Kind::Failed, 0};
}

}  // namespace

void CConnectionTransport::SslFree::operator()(SSL* ssl) const
{
    SSL_free(ssl);
}

CConnectionTransport::CConnectionTransport(CFileDescriptor socket) : m_socket(std::move(socket)) {}

bool CConnectionTransport::StartTls(const CTlsContext& tls)
{
    m_ssl.reset(tls.NewSession());
    if (!m_ssl || SSL_set_fd(m_ssl.get(), m_socket.Get()) != 1)
        return false;
    // No handshake is made here: the first SSL_read or SSL_write runs it, which is why either may
    // want the opposite direction.
    SSL_set_accept_state(m_ssl.get());
    return true;
}

std::string CConnectionTransport::PeerAddress() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    // Starts zeroed, so an address of another family yields an empty string.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    else if (address.ss_family == AF_UNIX)
        return "unix";
    return text;
}

TransportResult CConnectionTransport::Receive(char* buffer, std::size_t size)
{
    if (!m_ssl)
        return ReceiveRaw(buffer, size);
    // SSL_get_error also looks at the thread's error queue, where an entry left by another
    // connection would make this one seem failed.
    ERR_clear_error();
    // The length is an int, so a larger size is cut to 1 GiB; the caller sees from count how much
    // came.
    const int got = SSL_read(m_ssl.get(), buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
    if (got > 0)
        return {TransportResult::Kind::Done, static_cast<std::size_t>(got)};
    switch (SSL_get_error(m_ssl.get(), got)) {
    case SSL_ERROR_WANT_READ: return {TransportResult::Kind::Again, 0};
    case SSL_ERROR_WANT_WRITE: return {TransportResult::Kind::WantsOther, 0};
    case SSL_ERROR_ZERO_RETURN: return {TransportResult::Kind::End, 0};
    // Without close_notify (or after a failed handshake) what came cannot be trusted to be whole.
    default: return {TransportResult::Kind::Failed, 0};
    }
}

TransportResult CConnectionTransport::ReceiveRaw(char* buffer, std::size_t size)
{
    return SocketResult(recv(m_socket.Get(), buffer, size, 0));
}

TransportResult CConnectionTransport::Send(const char* data, std::size_t size)
{
    if (!m_ssl) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE;
        // this way it comes back as Failed.
        const TransportResult result = SocketResult(send(m_socket.Get(), data, size, MSG_NOSIGNAL));
        // End has a meaning only for receiving; a default TransportResult is Failed.
        return result.kind == TransportResult::Kind::End ? TransportResult{} : result;
    }
    ERR_clear_error();
    const int wrote = SSL_write(m_ssl.get(), data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
    if (wrote > 0)
        return {TransportResult::Kind::Done, static_cast<std::size_t>(wrote)};
    switch (SSL_get_error(m_ssl.get(), wrote)) {
    // The mirror image of Receive: here waiting to write is the plain Again, and waiting to read
    // is the other direction.
    case SSL_ERROR_WANT_READ: return {TransportResult::Kind::WantsOther, 0};
    case SSL_ERROR_WANT_WRITE: return {TransportResult::Kind::Again, 0};
    default: return {TransportResult::Kind::Failed, 0};
    }
}

void CConnectionTransport::ShutdownWrite()
{
    // close_notify has to leave before the socket's sending side shuts. The peer's own is not
    // waited for, and receiving stays open.
    if (m_ssl) {
        ERR_clear_error();
        SSL_shutdown(m_ssl.get());
    }
    shutdown(m_socket.Get(), SHUT_WR);
}
