#include "tools/regserver/TlsContext.h"

#include "tools/regserver/FileDescriptor.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// A private key is far smaller; more is not a key file.
constexpr std::size_t kMaxKeyFile = 1024 * 1024;

// Only a regular file that no one but its owner may touch, checked on the descriptor it is read from,
// so that no other file can take its place in between. Not a link (it could point anywhere later),
// and never waiting on a FIFO or a device.
KeyPtr ReadPrivateKey(const std::string& keyFile, std::string& error)
{
    const CFileDescriptor file(open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.Valid()) {
        error = errno == ELOOP ? "the TLS key " + keyFile + " is a symbolic link; name the file itself"
                               : "cannot read the TLS key " + keyFile + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(file.Get(), &status) != 0) {
        error = "cannot read the TLS key " + keyFile + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "the TLS key " + keyFile + " is not a regular file";
        return nullptr;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        error = "the TLS key " + keyFile + " is open to other users (mode " + mode + "); chmod 600 it";
        return nullptr;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(file.Get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > kMaxKeyFile) {
            error = "cannot read the TLS key " + keyFile + ": " + (got < 0 ? std::strerror(errno) : "too large");
            return nullptr;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    OPENSSL_cleanse(text.data(), text.size());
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
    const KeyPtr key = ReadPrivateKey(keyFile, error);
    if (!key)
        return nullptr;
    ContextPtr tls(SSL_CTX_new(TLS_server_method()));
    if (!tls) {
        error = "cannot set up TLS: " + OpenSslError();
        return nullptr;
    }
    SSL_CTX* const context = tls.get();
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    // The front writes from a buffer that may move between tries and takes partial writes.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1) {
        error = "cannot read the TLS certificate " + certificateFile + ": " + OpenSslError();
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey(context, key.get()) != 1 || SSL_CTX_check_private_key(context) != 1) {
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
