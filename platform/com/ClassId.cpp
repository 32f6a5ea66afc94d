/*
 * Parses the braced text form of a class id. Length and punctuation are checked before any digit
 * is read, which keeps all fixed offsets inside the text. The fields are gathered in a local
 * value, so the caller's clsid changes only on success.
 */
#include "platform/com/Automation.h"

#include <string>

namespace {

// Hex digits from text[at], most significant first; false on a non-digit.
template <typename T>
bool ReadHex(const char16_t* text, std::size_t at, int digits, T& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char16_t ch = text[at + i];
        int digit;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 | 15 = 31.
        value = static_cast<T>((value << 4) | digit);
    }
    return true;
}

// 32 digits, four hyphens and two braces.
constexpr std::size_t kGuidLength = 38;

// Reads up to index 37, so the length has to be checked first.
bool HasGuidPunctuation(const char16_t* text)
{
    return text[0] == u'{' && text[9] == u'-' && text[14] == u'-' && text[19] == u'-' && text[24] == u'-' &&
           text[37] == u'}';
}

}  // namespace

HRESULT CLSIDFromString(const char16_t* text, CLSID* clsid)
{
    if (text == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    if (std::char_traits<char16_t>::length(text) != kGuidLength || !HasGuidPunctuation(text))
        return CO_E_CLASSSTRING;
    CLSID parsed{};
    bool ok =
        ReadHex(text, 1, 8, parsed.Data1) && ReadHex(text, 10, 4, parsed.Data2) && ReadHex(text, 15, 4, parsed.Data3);
    // Start of each two-digit byte; the step from 22 to 25 skips the hyphen at 24.
    static constexpr std::size_t kTailOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; ok && i < 8; ++i)
        ok = ReadHex(text, kTailOffsets[i], 2, parsed.Data4[i]);
    if (!ok)
        return CO_E_CLASSSTRING;
    *clsid = parsed;
    return S_OK;
}
