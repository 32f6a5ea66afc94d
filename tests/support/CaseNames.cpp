/*
 * Turns test inputs and titles into names made of letters, digits and underscores, working byte by
 * byte.
 */
#include "tests/support/CaseNames.h"

#include "platform/text/Text.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsNameCharacter(char ch)
{
    // The cast matters for UTF-8 bytes, which may be negative as char and are then invalid for
    // isalnum.
    return std::isalnum(static_cast<unsigned char>(ch)) != 0;
}

}  // namespace

std::string TestNameFromText(std::string_view text)
{
    if (text.empty())
        return "Empty";
    std::string name;
    for (char ch : text) {
        if (IsNameCharacter(ch)) {
            name += ch;
            continue;
        }
        // Room for the underscore, two hex digits and the closing NUL: "a-b" becomes a_2Db.
        char escape[4];
        std::snprintf(escape, sizeof escape, "_%02X", static_cast<unsigned char>(ch));
        name += escape;
    }
    return name;
}

std::string TestNameFromText(std::u16string_view text)
{
    return TestNameFromText(ToUtf8(text));
}

std::string TestNameFromTitle(std::string_view title)
{
    std::string name;
    bool wordStart = true;
    for (char ch : title) {
        if (!IsNameCharacter(ch)) {
            wordStart = true;
            continue;
        }
        // Only a word's first character changes; the rest keep their case.
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        wordStart = false;
    }
    return name.empty() ? "Untitled" : name;
}
