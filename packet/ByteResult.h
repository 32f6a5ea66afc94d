#pragma once

#include <cstddef>
#include <string>
#include <utility>

// Bytes read from a text, or what is wrong with the text (error) and where
// (offset, in bytes of the text as given).
struct ByteResult {
    bool ok = false;
    std::string bytes;
    std::string error;
    std::size_t offset = 0;

    static ByteResult Failure(std::string error, std::size_t offset)
    {
        ByteResult result;
        result.error = std::move(error);
        result.offset = offset;
        return result;
    }
};
