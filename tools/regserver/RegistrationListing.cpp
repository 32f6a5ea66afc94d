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

std::string PrintableText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '\n')
                out += "\\n";
            else if (byte == '\t')
                out += "\\t";
            else if (byte == '\\')
                out += "\\\\";
            else if (byte < 0x20 || byte == 0x7F)
                out += Escape("\\x%02X", byte);
            else
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(text.substr(i), codePoint);
        if (length == 0) {
            out += Escape("\\x%02X", byte);
            ++i;
            continue;
        }
        if (IsHiddenControl(codePoint))
            out += Escape("\\u%04X", static_cast<unsigned>(codePoint));
        else
            out += text.substr(i, length);
        i += length;
    }
    return out;
}

void CRegistrationListing::Add(const ListingRow& row)
{
    if (row.number != m_number) {
        m_number = row.number;
        m_itemKind.clear();
        m_itemPosition = -1;
        m_out << "registration " << row.number << ", received " << PrintableText(row.received) << "\n  customer\n";
    }
    if (!row.itemKind.empty() && (row.itemKind != m_itemKind || row.itemPosition != m_itemPosition)) {
        m_itemKind = row.itemKind;
        m_itemPosition = row.itemPosition;
        m_out << "  " << PrintableText(row.itemKind) << ' ' << PrintableText(row.itemId) << '\n';
    }
    if (row.hasField)
        m_out << "    " << PrintableText(row.name) << ": " << PrintableText(row.value) << '\n';
}
