#include "tools/packet/Utf8Reader.h"

#include <cstdio>

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The code point at `pos` and its length in bytes; length 0 for malformed UTF-8.
char32_t DecodeAt(std::string_view text, std::size_t pos, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    length = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    std::size_t need = 0;
    char32_t ch = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        need = 2, ch = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 3, ch = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 4, ch = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < need)
        return 0;
    for (std::size_t i = 1; i < need; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte))
            return 0;
        ch = ch << 6 | (byte & 0x3F);
    }
    const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    if (ch < minimum || ch > 0x10FFFF || surrogate)
        return 0;
    length = need;
    return ch;
}

ByteResult Failure(std::string error, std::size_t offset)
{
    ByteResult result;
    result.error = std::move(error);
    result.offset = offset;
    return result;
}

}  // namespace

ByteResult Utf8ToLatin1(std::string_view text)
{
    ByteResult result;
    result.bytes.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 0;
        const char32_t ch = DecodeAt(text, pos, length);
        if (length == 0)
            return Failure("malformed UTF-8", pos);
        if (ch > 0xFF) {
            char what[96];
            std::snprintf(what, sizeof what, "character U+%04X cannot travel as one byte (write it as &#x%X;)",
                          static_cast<unsigned>(ch), static_cast<unsigned>(ch));
            return Failure(what, pos);
        }
        result.bytes.push_back(static_cast<char>(ch));
        pos += length;
    }
    result.ok = true;
    return result;
}
