/*
 * Turns UTF-8 text into one byte per character, stopping at the first malformed sequence or
 * character above U+00FF and reporting its byte offset. The result is marked ok only after the
 * whole text has passed.
 */
#include "tools/packet/Utf8Reader.h"

#include "platform/text/Text.h"

#include <cstdio>

ByteResult Utf8ToLatin1(std::string_view text)
{
    ByteResult result;
    result.bytes.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t ch = 0;
        const std::size_t length = Utf8SequenceAt(text.substr(pos), ch);
        if (length == 0)
            return ByteResult::Failure("malformed UTF-8", pos);
        if (ch > 0xFF) {
            char what[96];
            std::snprintf(what, sizeof what, "character U+%04X cannot travel as one byte (write it as &#x%X;)",
                          static_cast<unsigned>(ch), static_cast<unsigned>(ch));
            return ByteResult::Failure(what, pos);
        }
        result.bytes.push_back(static_cast<char>(ch));
        // Moves by the length of the sequence, not by one: 0xC3 0xA9 adds the single byte 0xE9 and
        // advances by 2.
        pos += length;
    }
    result.ok = true;
    return result;
}
