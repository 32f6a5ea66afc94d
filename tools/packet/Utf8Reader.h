#pragma once

#include "packet/ByteResult.h"

#include <string_view>

// UTF-8 text as the bytes the packet carries: every character must be below
// U+0100. Malformed UTF-8 and wider characters are errors with their byte offset.
ByteResult Utf8ToLatin1(std::string_view text);
