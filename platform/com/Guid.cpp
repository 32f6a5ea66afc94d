/*
 * Compares ids by value and writes them as braced upper-case text, in the layout that
 * CLSIDFromString parses and registry key names use.
 */
#include "platform/com/Guid.h"

#include <cstring>

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

void AppendHex(std::u16string& out, std::uint32_t value, int digits)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Starts at the highest digit and keeps leading zeros: 0x46 in four digits uses shifts 12, 8,
    // 4, 0 and gives 0046.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

std::u16string GuidToString(const GUID& guid)
{
    std::u16string out = u"{";
    AppendHex(out, guid.Data1, 8);
    out += u'-';
    AppendHex(out, guid.Data2, 4);
    out += u'-';
    AppendHex(out, guid.Data3, 4);
    out += u'-';
    for (int i = 0; i < 8; ++i) {
        // Splits the last eight bytes into groups of four and twelve digits.
        if (i == 2)
            out += u'-';
        AppendHex(out, guid.Data4[i], 2);
    }
    out += u'}';
    return out;
}
