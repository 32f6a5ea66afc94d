/*
 * Hashes a document with OpenSSL in one call and throws if that fails.
 */
#include "tools/regserver/DocumentDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

std::string DocumentDigest(std::string_view document)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(document.data(), document.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot compute the document's digest");
    // Raw bytes, not hex: they may include zeros, hence the explicit length.
    return std::string(reinterpret_cast<const char*>(digest), length);
}
