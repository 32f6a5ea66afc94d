#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Latin1Result {
    bool ok = false;
    std::string bytes;
    std::string error;
    std::size_t offset = 0;
};

// UTF-8 text as the bytes the packet carries: every character must be below
// U+0100. Malformed UTF-8 and wider characters are errors with their byte offset.
Latin1Result Utf8ToLatin1(std::string_view text);
