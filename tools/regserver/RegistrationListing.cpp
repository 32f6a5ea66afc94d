/*
 * Prints listing rows as indented text, with a heading whenever the registration or the item
 * changes, and escapes stored text before it reaches the output. The listing remembers only the
 * last registration and item, so rows must come grouped.
 */
#include "tools/regserver/RegistrationListing.h"

#include "platform/text/Text.h"

#include <cstdio>

namespace {

bool IsHiddenControl(char32_t ch)
{
    return (ch >= 0x80 && ch <= 0x9F) || (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069) ||
           ch == 0x2028 || ch == 0x2029;
}

std::string Escape(const char* format, unsigned value)
{
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    return escape;
}

}  // namespace

// A backslash is doubled so that stored text reading \x1B cannot be confused with an escaped
// control byte, which is written the same way.
std::string PrintableText(std::string_view text)
{
    const auto escape = [](char32_t ch, std::string& out) {
        if (ch == '\n')
            out += "\\n";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\\')
            out += "\\\\";
        else if (ch < 0x20 || ch == 0x7F)
            out += Escape("\\x%02X", ch);
        else if (IsHiddenControl(ch))
            out += Escape("\\u%04X", ch);
        else
            return false;
        return true;
    };
    return RewriteUtf8(text, escape, [](unsigned char byte, std::string& out) { out += Escape("\\x%02X", byte); });
}

void CRegistrationListing::Add(const ListingRow& row)
{
    if (row.number != m_number) {
        m_number = row.number;
        // Forgetting the last item gives the next registration's first item its heading even when
        // kind and position are the same.
        m_itemKind.clear();
        m_itemPosition = -1;
        m_out << "registration " << row.number << ", received " << PrintableText(row.received) << "\n  customer\n";
    }
    // Both are compared, since an application and a device can have the same position.
    if (!row.itemKind.empty() && (row.itemKind != m_itemKind || row.itemPosition != m_itemPosition)) {
        m_itemKind = row.itemKind;
        m_itemPosition = row.itemPosition;
        m_out << "  " << PrintableText(row.itemKind) << ' ' << PrintableText(row.itemId) << '\n';
    }
    if (row.hasField)
        m_out << "    " << PrintableText(row.name) << ": " << PrintableText(row.value) << '\n';
}
