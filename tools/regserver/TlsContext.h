#pragma once

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

// The server's certificate and key for HTTPS, loaded once at start.
class CTlsContext {
public:
    // Refuses a key file that others may read or write: it is the server's identity.
    static std::unique_ptr<CTlsContext> Load(const std::string& certificateFile, const std::string& keyFile,
                                             std::string& error);
    ~CTlsContext();
    CTlsContext(const CTlsContext&) = delete;
    CTlsContext& operator=(const CTlsContext&) = delete;

    SSL_CTX* Native() const { return m_context; }

private:
    explicit CTlsContext(SSL_CTX* context) : m_context(context) {}

    SSL_CTX* m_context;
};
