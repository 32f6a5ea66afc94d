#pragma once

#include "tools/regserver/FileDescriptor.h"

#include <cstddef>
#include <memory>
#include <string>

typedef struct ssl_st SSL;

class CTlsContext;

// How one receive or send went.
struct TransportResult {
    enum class Kind {
        Done,         // count bytes moved
        Again,        // nothing now; epoll tells when
        WantsOther,   // TLS needs the other direction first (a read to write, a write to read)
        Interrupted,  // a signal: try again at once
        End,          // the peer closed cleanly
        Failed,       // the connection is broken
    };
    Kind kind = Kind::Failed;
    std::size_t count = 0;
};

// The bytes of one accepted connection, plain or under TLS; owns the socket and the TLS state.
class CConnectionTransport {
public:
    explicit CConnectionTransport(CFileDescriptor socket);

    // Takes the server's side of a TLS handshake that runs as data flows; false when it cannot be set up.
    // The certificate is the one the context has loaded last.
    bool StartTls(const CTlsContext& tls);

    int Fd() const { return m_socket.Get(); }
    // The peer's IP address as text; empty when it has none.
    std::string PeerAddress() const;

    // Plain bytes: decrypted when under TLS.
    TransportResult Receive(char* buffer, std::size_t size);
    // The socket's bytes as they come, TLS or not: for what is only read to be dropped.
    TransportResult ReceiveRaw(char* buffer, std::size_t size);
    TransportResult Send(const char* data, std::size_t size);
    // No more sending: close_notify under TLS, then the socket's own end of stream.
    void ShutdownWrite();

private:
    struct SslFree {
        void operator()(SSL* ssl) const;
    };

    CFileDescriptor m_socket;
    std::unique_ptr<SSL, SslFree> m_ssl;  // declared after the socket: freed before it is closed
};
