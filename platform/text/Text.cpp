/*
 * Trims, compares, converts and escapes text, keeping no state between calls. The case-blind
 * comparisons all go through FoldCase, one code unit at a time. Malformed input is treated in two
 * ways: ToUtf8 and FromUtf8 put U+FFFD in its place, while Utf8SequenceAt reports it and
 * RewriteUtf8 leaves its spelling to the caller. ToPrintableUtf8 does its escaping in UTF-16 and
 * then converts through ToUtf8.
 */
#include "platform/text/Text.h"

#include <algorithm>

bool IsWhiteSpace(char16_t ch)
{
    switch (ch) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    // The range stops at U+200A, so the zero width space U+200B is not trimmed.
    default: return ch >= 0x2000 && ch <= 0x200A;
    }
}

std::u16string TrimWhiteSpace(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    // Stopping at begin keeps the length from going negative: text that is all white space leaves
    // begin equal to end and gives an empty string.
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}

// One code unit always folds to one code unit, so folding keeps a text's length. The registry
// store indexes its keys by this folding, so a change here also changes which key paths and value
// names count as the same.
char16_t FoldCase(char16_t ch)
{
    if (ch < 0x80)
        return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
    // U+00D7, the multiplication sign, sits among the capitals but has no small form.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)
        return static_cast<char16_t>(ch + 32);
    // Latin Extended-A pairs capitals on even code points, except the run
    // from U+0139 to U+0148 and from U+0179 to U+017E, which pair on odd ones.
    if ((ch >= 0x0100 && ch <= 0x0137) || (ch >= 0x014A && ch <= 0x0177))
        return static_cast<char16_t>(ch | 1);
    // Here the odd code point is the capital: U+0139 becomes U+013A, and U+013A stays. U+0138 lies
    // between the two patterns and is left as it is.
    if ((ch >= 0x0139 && ch <= 0x0148) || (ch >= 0x0179 && ch <= 0x017E))
        return (ch & 1) ? static_cast<char16_t>(ch + 1) : ch;
    // U+03A2 is an unassigned gap in the Greek capitals.
    if (ch >= 0x0391 && ch <= 0x03AB && ch != 0x03A2)
        return static_cast<char16_t>(ch + 32);
    if (ch >= 0x0410 && ch <= 0x042F)
        return static_cast<char16_t>(ch + 32);
    // This block lies 80 below its small letters, not 32: U+0401 becomes U+0451.
    if (ch >= 0x0400 && ch <= 0x040F)
        return static_cast<char16_t>(ch + 80);
    return ch;
}

// The order is that of folded code unit values, not of any language. When one text is a prefix of
// the other the shorter sorts first, so "abc" comes before "ABCD".
int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t fa = FoldCase(a[i]);
        const char16_t fb = FoldCase(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& ch : lower) {
        // Bytes of multi-byte UTF-8 characters fall outside A to Z and pass unchanged.
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return lower;
}

std::size_t TextLength(const char16_t* text)
{
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

std::u16string FromText(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

// Works per code unit, so a character stored as a surrogate pair becomes two replacements.
std::string NarrowLatin1(std::u16string_view text, char replacement)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t ch : text)
        bytes.push_back(ch < 0x100 ? static_cast<char>(ch) : replacement);
    return bytes;
}

std::u16string WidenLatin1(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    // Without the cast, a signed char holding 0xE9 would widen to 0xFFE9 instead of 0x00E9.
    for (char byte : bytes)
        text.push_back(static_cast<unsigned char>(byte));
    return text;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten bits 0x200 give the pair D83D
    // DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

bool IsHighSurrogate(char16_t ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}
bool IsLowSurrogate(char16_t ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// Decodes one UTF-8 sequence at bytes[i]; advances i past what it consumed.
char32_t DecodeUtf8(std::string_view bytes, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this sequence length. It exposes overlong forms: C0 AF
    // decodes to 0x2F, which is below 0x80, and is replaced.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so decoding resumes on it: E2 41
        // gives U+FFFD followed by "A".
        if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (cp < minimum || cp > 0x10FFFF || surrogate)
        return kReplacement;
    return cp;
}

}  // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t cp = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            // Skips the low half of the pair; the loop's own step skips the high half.
            ++i;
        } else if (IsHighSurrogate(ch) || IsLowSurrogate(ch)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, ch);
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out;
    // Enough for any input: a one- to three-byte sequence yields one code unit, a four-byte one
    // yields two, and each replacement uses up at least one byte.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
        AppendUtf16(out, DecodeUtf8(bytes, i));
    return out;
}

// Unlike DecodeUtf8 it substitutes nothing. On a return of 0, codePoint may hold a partial value,
// so callers must test the length before using it.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < minimum || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

std::string RewriteUtf8(std::string_view text, const std::function<bool(char32_t, std::string&)>& escape,
                        const std::function<void(unsigned char, std::string&)>& invalid)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(text.substr(i), codePoint);
        // Advances a single byte, so a truncated E2 82 at the end calls invalid twice, where
        // FromUtf8 would write one U+FFFD.
        if (length == 0) {
            invalid(static_cast<unsigned char>(text[i]), out);
            ++i;
            continue;
        }
        // When escape returns false it must have appended nothing, or the output holds both its
        // text and the original bytes.
        if (!escape(codePoint, out))
            out += text.substr(i, length);
        i += length;
    }
    return out;
}

namespace {

bool IsTerminalControl(char16_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

// Characters that reorder or break the text around them.
bool IsLayoutControl(char16_t ch)
{
    return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069) || ch == 0x2028 || ch == 0x2029;
}

void AppendHex(std::u16string& out, char16_t ch, int digits)
{
    // Goes from the highest digit down: 0x9B with two digits takes shift 4 for "9", then shift 0
    // for "B". Higher bits are dropped, so digits must cover the largest value passed.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(u"0123456789ABCDEF"[(ch >> shift) & 0xF]);
}

}  // namespace

std::string ToPrintableUtf8(std::u16string_view text)
{
    std::u16string shown;
    shown.reserve(text.size());
    // Going unit by unit cannot split a surrogate pair, since neither test matches a surrogate;
    // ToUtf8 joins the pairs afterwards.
    for (char16_t ch : text) {
        if (IsTerminalControl(ch)) {
            shown += u"\\x";
            AppendHex(shown, ch, 2);
        } else if (IsLayoutControl(ch)) {
            shown += u"\\u{";
            AppendHex(shown, ch, 4);
            shown += u'}';
        } else {
            shown.push_back(ch);
        }
    }
    return ToUtf8(shown);
}

std::u16string FormatDecimal(std::int64_t value, int minDigits)
{
    // Work on the magnitude as unsigned so that the smallest value does not overflow.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::u16string digits;
    // The body runs at least once so that zero yields "0".
    do {
        digits.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    // Digits are gathered lowest first and reversed at the end, so padding and then the sign are
    // appended last. For -7 with minDigits 2 the buffer holds "70-" and the result is "-07"; the
    // sign does not count towards minDigits.
    while (static_cast<int>(digits.size()) < minDigits)
        digits.push_back(u'0');
    if (negative)
        digits.push_back(u'-');
    return std::u16string(digits.rbegin(), digits.rend());
}

int HexDigitValue(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// Leaves byte untouched on failure. Text after the third character is ignored, so the caller
// advances by three: "%4Axy" gives 4 * 16 + 10 = 74, the letter J.
bool DecodePercentEscape(std::string_view text, char& byte)
{
    if (text.size() < 3 || text[0] != '%')
        return false;
    const int high = HexDigitValue(static_cast<unsigned char>(text[1]));
    const int low = HexDigitValue(static_cast<unsigned char>(text[2]));
    if (high < 0 || low < 0)
        return false;
    byte = static_cast<char>(high * 16 + low);
    return true;
}

std::string EscapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass never revisits the ampersands it writes, but input that already holds
    // character references has their ampersands escaped again.
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}
