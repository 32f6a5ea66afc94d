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

// A private key or a certificate chain is far smaller; more is not such a file.
constexpr std::size_t kMaxTlsFile = 1024 * 1024;

// Opens a file of the TLS setup ("key", "certificate") without ever waiting on it: a FIFO or a device is
// refused on the descriptor it would be read from, so that no other file can take its place in between.
CFileDescriptor OpenRegularFile(const std::string& what, const std::string& path, int flags, struct stat& status,
                                std::string& error)
{
    CFileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags));
    if (!file.Valid()) {
        error = errno == ELOOP && (flags & O_NOFOLLOW) != 0
                    ? "the TLS " + what + " " + path + " is a symbolic link; name the file itself"
                    : "cannot read the TLS " + what + " " + path + ": " + std::strerror(errno);
        return file;
    }
    if (fstat(file.Get(), &status) != 0) {
        error = "cannot read the TLS " + what + " " + path + ": " + std::strerror(errno);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        error = "the TLS " + what + " " + path + " is not a regular file";
        return {};
    }
    return file;
}

bool ReadWhole(const CFileDescriptor& file, const std::string& what, const std::string& path, std::string& text,
               std::string& error)
{
    char buffer[4096];
    for (ssize_t got; (got = read(file.Get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > kMaxTlsFile) {
            error = "cannot read the TLS " + what + " " + path + ": " + (got < 0 ? std::strerror(errno) : "too large");
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Only a regular file that no one but its owner may touch. Not a link (it could point anywhere later).
KeyPtr ReadPrivateKey(const std::string& keyFile, std::string& error)
{
    struct stat status {};
    const CFileDescriptor file = OpenRegularFile("key", keyFile, O_NOFOLLOW, status, error);
    if (!file.Valid())
        return nullptr;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        error = "the TLS key " + keyFile + " is open to other users (mode " + mode + "); chmod 600 it";
        return nullptr;
    }
    std::string text;
    const bool read = ReadWhole(file, "key", keyFile, text, error);
    const std::unique_ptr<BIO, BioFree> bio(read ? BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))
                                                 : nullptr);
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    OPENSSL_cleanse(text.data(), text.size());
    if (read && !key)
        error = "cannot read the TLS key " + keyFile + ": " + OpenSslError();
    return key;
}

// The server's certificate, then the chain that vouches for it, as SSL_CTX_use_certificate_chain_file
// takes them, but read from a descriptor that is a regular file. A certificate is public: any mode, and
// a link (a certificate robot's live/ folder is links), will do.
bool UseCertificateChain(SSL_CTX* context, const std::string& certificateFile, std::string& error)
{
    struct stat status {};
    const CFileDescriptor file = OpenRegularFile("certificate", certificateFile, 0, status, error);
    std::string text;
    if (!file.Valid() || !ReadWhole(file, "certificate", certificateFile, text, error))
        return false;
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    X509* const leaf = bio ? PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    bool used = leaf && SSL_CTX_use_certificate(context, leaf) == 1 && SSL_CTX_clear_chain_certs(context) == 1;
    X509_free(leaf);
    while (used) {
        X509* const link = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
        if (!link) {
            // The end of the text, not a broken certificate, ends the chain.
            const unsigned long last = ERR_peek_last_error();
            used = ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE;
            if (used)
                ERR_clear_error();
            break;
        }
        used = SSL_CTX_add0_chain_cert(context, link) == 1;
        if (!used)
            X509_free(link);
    }
    if (!used)
        error = "cannot read the TLS certificate " + certificateFile + ": " + OpenSslError();
    return used;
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
    if (!UseCertificateChain(context, certificateFile, error))
        return nullptr;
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
