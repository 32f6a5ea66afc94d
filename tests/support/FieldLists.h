#pragma once

#include "platform/text/Text.h"

#include <span>
#include <string>
#include <string_view>

// Lists of property names as a test expects to see them written (UTF-8), so that
// a test compares against the field table (data/CustomerFields.h), not a copy of it.

// The names between separators: "a, b, c".
inline std::string JoinNames(std::span<const char16_t* const> names, std::string_view separator)
{
    std::string text;
    for (const char16_t* name : names)
        text.append(text.empty() ? "" : separator).append(ToUtf8(name));
    return text;
}

// Each name between before and after: "  a=\n  b=\n".
inline std::string EachName(std::span<const char16_t* const> names, std::string_view before, std::string_view after)
{
    std::string text;
    for (const char16_t* name : names)
        text.append(before).append(ToUtf8(name)).append(after);
    return text;
}
