#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

// The server's certificate and key for HTTPS: loaded at start, and again on
// Reload (a renewed certificate) while the server runs.
class CTlsContext {
public:
    // Refuses a key file that others may read or write: it is the server's identity.
    static std::unique_ptr<CTlsContext> Load(const std::string& certificateFile, const std::string& keyFile,
                                             std::string& error);
    ~CTlsContext();
    CTlsContext(const CTlsContext&) = delete;
    CTlsContext& operator=(const CTlsContext&) = delete;

    // Reads the two files again; connections accepted from now on use them, those
    // open keep what they have. On failure the loaded ones stay and error says why.
    bool Reload(std::string& error);
    // A server session with the certificate loaded last; safe from any thread.
    SSL* NewSession() const;

private:
    CTlsContext(std::string certificateFile, std::string keyFile, SSL_CTX* context)
        : m_certificateFile(std::move(certificateFile)), m_keyFile(std::move(keyFile)), m_context(context)
    {
    }

    const std::string m_certificateFile;
    const std::string m_keyFile;
    mutable std::mutex m_mutex;  // m_context
    SSL_CTX* m_context;
};
