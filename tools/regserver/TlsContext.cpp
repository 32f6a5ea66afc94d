#include "tools/regserver/TlsContext.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string OpenSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Checks the mode of the file it reads, so that no other file can take its place in between.
EVP_PKEY* ReadPrivateKey(const std::string& keyFile, std::string& error)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(keyFile.c_str(), "rb"));
    if (!file) {
        error = "cannot read the TLS key " + keyFile + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fileno(file.get()), &status) != 0 || (status.st_mode & (S_IROTH | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        error = "the TLS key " + keyFile + " is open to other users (mode " + mode + "); chmod 600 it";
        return nullptr;
    }
    EVP_PKEY* key = PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr);
    if (!key)
        error = "cannot read the TLS key " + keyFile + ": " + OpenSslError();
    return key;
}

struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using ContextPtr = std::unique_ptr<SSL_CTX, ContextFree>;

ContextPtr CreateContext(const std::string& certificateFile, const std::string& keyFile, std::string& error)
{
    EVP_PKEY* key = ReadPrivateKey(keyFile, error);
    if (!key)
        return nullptr;
    ContextPtr tls(SSL_CTX_new(TLS_server_method()));
    if (!tls) {
        EVP_PKEY_free(key);
        error = "cannot set up TLS: " + OpenSslError();
        return nullptr;
    }
    SSL_CTX* const context = tls.get();
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    // The front writes from a buffer that may move between tries and takes partial writes.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1) {
        EVP_PKEY_free(key);
        error = "cannot read the TLS certificate " + certificateFile + ": " + OpenSslError();
        return nullptr;
    }
    const bool keyTaken = SSL_CTX_use_PrivateKey(context, key) == 1;
    EVP_PKEY_free(key);
    if (!keyTaken || SSL_CTX_check_private_key(context) != 1) {
        error = "the TLS key " + keyFile + " does not belong to the certificate " + certificateFile;
        ERR_clear_error();
        return nullptr;
    }
    return tls;
}

}  // namespace

std::unique_ptr<CTlsContext> CTlsContext::Load(const std::string& certificateFile, const std::string& keyFile,
                                               std::string& error)
{
    ContextPtr context = CreateContext(certificateFile, keyFile, error);
    if (!context)
        return nullptr;
    return std::unique_ptr<CTlsContext>(new CTlsContext(certificateFile, keyFile, context.release()));
}

bool CTlsContext::Reload(std::string& error)
{
    ContextPtr context = CreateContext(m_certificateFile, m_keyFile, error);
    if (!context)
        return false;
    SSL_CTX* previous = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        previous = m_context;
        m_context = context.release();
    }
    // Connections made with it hold references of their own: they go on as they are.
    SSL_CTX_free(previous);
    return true;
}

SSL* CTlsContext::NewSession() const
{
    const std::lock_guard lock(m_mutex);
    return SSL_new(m_context);
}

CTlsContext::~CTlsContext()
{
    SSL_CTX_free(m_context);
}
