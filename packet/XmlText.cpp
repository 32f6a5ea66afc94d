/*
 * Writes UTF-16 values as XML text. Both append functions draw code points one by one from
 * NextCharacter, which joins surrogate pairs and replaces what cannot stand in the document, so
 * later steps see whole characters. Element text then passes through a CContentWriter that
 * remembers whether a CDATA section is open; attribute text is escaped directly. Output is
 * appended to out, and the caller writes the surrounding tags or quotes.
 */
#include "packet/XmlText.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// With > in this list, a value containing "]]>" is not written as plain content, where XML forbids
// that sequence.
constexpr std::u16string_view kCdataSpecials = u"><;&'\"";
constexpr std::u16string_view kCdataOpen = u"<![CDATA[";
constexpr std::u16string_view kCdataClose = u"]]>";

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsForbiddenInXml(char32_t ch)
{
    if (ch < 0x20)
        return ch != u'\t' && ch != u'\n' && ch != u'\r';
    return ch == 0xFFFE || ch == 0xFFFF;
}

// The character starting at `pos`, with `pos` moved past it; what cannot stand
// in the document comes back as U+FFFD.
char32_t NextCharacter(std::u16string_view text, std::size_t& pos)
{
    // The caller guarantees pos < text.size(). At least one unit is consumed, so a loop over pos
    // ends.
    const char16_t unit = text[pos++];
    if (IsHighSurrogate(unit) && pos < text.size() && IsLowSurrogate(text[pos])) {
        const char16_t low = text[pos++];
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
    }
    // A high surrogate without its partner consumes just itself, so the unit after it is still
    // read in its own right.
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || IsForbiddenInXml(unit))
        return kReplacementCharacter;
    return unit;
}

void AppendCharacterReference(char32_t ch, std::u16string& out)
{
    static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
    char16_t digits[8];
    int count = 0;
    // Digits come lowest first, so they are stored and then written backwards: 0x20AC is stored as
    // C, A, 0, 2.
    do {
        digits[count++] = kHexDigits[ch & 0xF];
        ch >>= 4;
    } while (ch != 0);
    out += u"&#x";
    while (count > 0)
        out += digits[--count];
    out += u';';
}

// Writes characters into the content of an element, opening a CDATA section
// only when asked to and closing it around character references.
class CContentWriter {
public:
    CContentWriter(std::u16string& out, bool useCdata) : m_out(out), m_useCdata(useCdata) {}

    void Write(char32_t ch)
    {
        // A reference is not recognised inside CDATA, so the section ends first; the next
        // character below 256 opens a new one if CDATA is in use.
        if (ch >= 256) {
            CloseSection();
            AppendCharacterReference(ch, m_out);
            return;
        }
        if (m_useCdata)
            WriteInSection(static_cast<char16_t>(ch));
        else
            m_out += static_cast<char16_t>(ch);
    }

    // Needed after the last Write, since no destructor closes an open section.
    void Finish() { CloseSection(); }

private:
    void WriteInSection(char16_t ch)
    {
        // "]]>" would end the section: end it after "]]" and go on in a new one.
        if (ch == u'>' && m_closingBrackets >= 2)
            CloseSection();
        if (!m_open) {
            m_out += kCdataOpen;
            m_open = true;
        }
        // Length of the current run of ] in this section; "]]]>" reaches 3, hence the test for at
        // least 2.
        m_closingBrackets = ch == u']' ? m_closingBrackets + 1 : 0;
        m_out += ch;
    }

    void CloseSection()
    {
        if (!m_open)
            return;
        m_out += kCdataClose;
        m_open = false;
        m_closingBrackets = 0;
    }

    std::u16string& m_out;
    const bool m_useCdata;
    bool m_open = false;
    int m_closingBrackets = 0;
};

bool IsNameStartCharacter(char16_t ch)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, which XML names exclude.
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_' || ch == u':' ||
           (ch >= 0xC0 && ch <= 0xFF && ch != 0xD7 && ch != 0xF7);
}

bool IsNameCharacter(char16_t ch)
{
    return IsNameStartCharacter(ch) || (ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u'.' || ch == 0xB7;
}

}  // namespace

void AppendElementText(std::u16string_view value, std::u16string& out)
{
    CContentWriter writer(out, value.find_first_of(kCdataSpecials) != std::u16string_view::npos);
    for (std::size_t pos = 0; pos < value.size();)
        writer.Write(NextCharacter(value, pos));
    writer.Finish();
}

void AppendAttributeText(std::u16string_view value, std::u16string& out)
{
    for (std::size_t pos = 0; pos < value.size();) {
        const char32_t ch = NextCharacter(value, pos);
        switch (ch) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\t':
        case u'\n':
        case u'\r': AppendCharacterReference(ch, out); break;
        default:
            if (ch >= 256)
                AppendCharacterReference(ch, out);
            else
                out += static_cast<char16_t>(ch);
        }
    }
}

bool IsXmlName(std::u16string_view name)
{
    if (name.empty() || !IsNameStartCharacter(name.front()))
        return false;
    for (char16_t ch : name.substr(1)) {
        if (!IsNameCharacter(ch))
            return false;
    }
    return true;
}
