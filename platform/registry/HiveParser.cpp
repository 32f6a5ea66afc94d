/*
 * Turns the bytes of a hive file into a list of registry changes in file order. ParseHive decodes
 * the bytes, splits them into lines, checks the header and then passes each logical line to
 * Parser, which remembers the current key for the values that follow. TakeHex, TakeQuoted and
 * TakeHexBytes read one item from the front of a view and move the view past it, so the caller can
 * check what comes next. Malformed input throws ParseFailure, which ParseHive returns with a line
 * number in place of the entries gathered so far.
 */
#include "platform/registry/HiveParser.h"

#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <stdexcept>

namespace registry {

namespace {

constexpr std::u16string_view kHeaderRegedit4 = u"REGEDIT4";
constexpr std::u16string_view kHeaderVersion5 = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kLocalMachine = u"HKEY_LOCAL_MACHINE";
constexpr std::u16string_view kClassesRoot = u"HKEY_CLASSES_ROOT";
constexpr std::u16string_view kClassesUnderMachine = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes";

// Thrown inside the parser only; ParseHive turns it into a HiveError.
struct ParseFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The mark FF FE selects UTF-16LE, where the bytes 41 00 give the letter A. Anything else is read
// as UTF-8.
std::u16string DecodeFile(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string text;
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended where char
        // is signed.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return text;
    }
    // The mark has to go, or it would stick to the first line and the header would not match.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return FromUtf8(bytes);
}

// Keeps empty lines, so that an index plus one is the line number in the file.
std::vector<std::u16string> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // With <=, a text that is empty or ends in a newline gives one last empty line, so the result
    // is never empty.
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::u16string_view TrimLeft(std::u16string_view s)
{
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    return s;
}

std::u16string_view TrimRight(std::u16string_view s)
{
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

// Nothing but blanks or a comment may follow a complete item on its line.
void ExpectLineEnd(std::u16string_view rest)
{
    rest = TrimLeft(rest);
    if (!rest.empty() && rest.front() != u';')
        throw ParseFailure("unexpected text after the value: \"" + ToUtf8(rest) + "\"");
}

// Reads up to maxDigits hex digits (at least one) from the front of s.
std::uint32_t TakeHex(std::u16string_view& s, std::size_t maxDigits, const char* what)
{
    std::uint32_t value = 0;
    std::size_t n = 0;
    // Digits beyond maxDigits stay in s for the caller to judge. The callers ask for at most 8,
    // which fits 32 bits.
    while (n < s.size() && n < maxDigits && HexDigitValue(s[n]) >= 0)
        value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(s[n++]));
    if (n == 0)
        throw ParseFailure(std::string("expected ") + what);
    s.remove_prefix(n);
    return value;
}

// A quoted text with the hive's two escapes, \" and \\. s starts at the
// opening quote and is left just past the closing one.
std::u16string TakeQuoted(std::u16string_view& s)
{
    std::u16string text;
    // Starts after the opening quote. An escaped quote is skipped together with its backslash, so
    // the loop stops only at the closing quote or at the end of the text.
    std::size_t i = 1;
    for (; i < s.size() && s[i] != u'"'; ++i) {
        if (s[i] != u'\\') {
            text.push_back(s[i]);
            continue;
        }
        if (i + 1 >= s.size() || (s[i + 1] != u'"' && s[i + 1] != u'\\'))
            throw ParseFailure("unknown escape in quoted text (only \\\" and \\\\ are allowed)");
        text.push_back(s[++i]);
    }
    if (i >= s.size())
        throw ParseFailure("quoted text has no closing quote");
    s.remove_prefix(i + 1);
    return text;
}

// An empty list is allowed, so "hex:" gives no bytes. After a comma another byte must follow:
// "01," fails in TakeHex. One digit is enough for a byte: "a,0b" gives 10 and 11.
std::vector<std::uint8_t> TakeHexBytes(std::u16string_view& s)
{
    std::vector<std::uint8_t> bytes;
    s = TrimLeft(s);
    if (s.empty() || s.front() == u';')
        return bytes;
    for (;;) {
        // A third digit is neither taken nor a comma, so "123" returns the byte 0x12 and the
        // caller's ExpectLineEnd rejects the 3.
        bytes.push_back(static_cast<std::uint8_t>(TakeHex(s, 2, "a hex byte")));
        s = TrimLeft(s);
        if (s.empty() || s.front() != u',')
            return bytes;
        s = TrimLeft(s.substr(1));
    }
}

// Key paths keep the hive's case; HKEY_CLASSES_ROOT is where the classes live
// under HKEY_LOCAL_MACHINE.
std::u16string CanonicalKey(std::u16string_view path)
{
    // Rejects empty levels at the end or in the middle. A leading backslash gives an empty root,
    // which fails further down.
    if (path.empty() || path.back() == u'\\' || path.find(u"\\\\") != std::u16string_view::npos)
        throw ParseFailure("malformed key path \"" + ToUtf8(path) + "\"");
    const std::size_t cut = path.find(u'\\');
    const std::u16string_view root = path.substr(0, cut);
    // rest keeps its leading backslash and can be appended as it is: hkey_classes_root\tel becomes
    // HKEY_LOCAL_MACHINE\SOFTWARE\Classes\tel. Without a backslash cut is npos, and substr(npos)
    // would throw, hence the empty text.
    const std::u16string_view rest = cut == std::u16string_view::npos ? u"" : path.substr(cut);
    std::u16string key;
    if (EqualsNoCase(root, kLocalMachine))
        key = std::u16string(kLocalMachine) + std::u16string(rest);
    else if (EqualsNoCase(root, kClassesRoot))
        key = std::u16string(kClassesUnderMachine) + std::u16string(rest);
    else
        throw ParseFailure("unsupported root key \"" + ToUtf8(root) + "\" (HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT)");
    // Counted after the rewriting, so a path under HKEY_CLASSES_ROOT includes the two levels it
    // gained. The tel example has three backslashes and is four levels deep.
    const std::size_t depth = 1 + static_cast<std::size_t>(std::count(key.begin(), key.end(), u'\\'));
    if (depth > kMaxKeyDepth)
        throw ParseFailure("key " + std::to_string(depth) + " levels deep (at most " + std::to_string(kMaxKeyDepth) +
                           ")");
    return key;
}

// Collects the hive's keys and entries. Section sets the current key and Value adds to it, so
// lines must arrive in file order. The views passed in need to live only for the call, since
// names, paths and data are copied.
class Parser {
public:
    explicit Parser(bool regedit4) : m_regedit4(regedit4) {}

    void Section(std::u16string_view line)
    {
        // The last ']' closes the key, so a key name may itself contain one.
        const std::size_t close = line.rfind(u']');
        if (close == std::u16string_view::npos)
            throw ParseFailure("key line has no closing ']'");
        ExpectLineEnd(line.substr(close + 1));
        // The caller passes only lines that begin with '[', so close is at least 1 and close - 1
        // cannot wrap.
        std::u16string_view path = line.substr(1, close - 1);
        const bool remove = !path.empty() && path.front() == u'-';
        if (remove)
            path.remove_prefix(1);
        // A deleted key is stored too, because its DeleteKey entry refers to it by index.
        m_hive.keys.push_back(CanonicalKey(path));
        m_key = m_hive.keys.size() - 1;
        m_inDeletedKey = remove;
        m_hive.entries.push_back(
            {remove ? HiveEntry::Kind::DeleteKey : HiveEntry::Kind::CreateKey, m_key, {}, REG_NONE, {}});
    }

    void Value(std::u16string_view line)
    {
        if (m_hive.keys.empty())
            throw ParseFailure("value before the first key");
        if (m_inDeletedKey)
            throw ParseFailure("value under a key that this hive deletes");
        // TakeName moves line past the name, so the checks below look at what follows it.
        HiveEntry entry{HiveEntry::Kind::SetValue, m_key, TakeName(line), REG_NONE, {}};
        line = TrimLeft(line);
        if (line.empty() || line.front() != u'=')
            throw ParseFailure("expected '=' after the value name");
        TakeData(TrimLeft(line.substr(1)), entry);
        m_hive.entries.push_back(std::move(entry));
    }

    // Moves the result out, so it is called once, after the last line.
    ParsedHive Take() { return std::move(m_hive); }

private:
    static std::u16string TakeName(std::u16string_view& line)
    {
        // The line is not empty here: ParseHive passes on only lines that begin with a quote or
        // '@'.
        if (line.front() == u'@') {
            line.remove_prefix(1);
            return {};
        }
        return TakeQuoted(line);
    }

    void TakeData(std::u16string_view data, HiveEntry& entry)
    {
        if (data.starts_with(u"-")) {
            entry.kind = HiveEntry::Kind::DeleteValue;
            ExpectLineEnd(data.substr(1));
        } else if (data.starts_with(u"\"")) {
            entry.type = REG_SZ;
            // The terminating NUL is part of the stored data. TakeQuoted has moved data past the
            // closing quote by the time ExpectLineEnd looks at it.
            entry.data = RegistryDataBytes(TakeQuoted(data) + u'\0');
            ExpectLineEnd(data);
        } else if (StartsWithNoCase(data, u"dword:")) {
            TakeDword(data.substr(6), entry);
        } else if (StartsWithNoCase(data, u"hex")) {
            TakeHexValue(data.substr(3), entry);
        } else {
            throw ParseFailure("unknown value form \"" + ToUtf8(data) + "\"");
        }
    }

    static void TakeDword(std::u16string_view data, HiveEntry& entry)
    {
        // Fewer than 8 digits are allowed: dword:10 is 16.
        const std::uint32_t value = TakeHex(data, 8, "up to 8 hex digits after dword:");
        // Catches a ninth digit with a message of its own, before ExpectLineEnd would reject it as
        // stray text.
        if (!data.empty() && HexDigitValue(data.front()) >= 0)
            throw ParseFailure("dword value has more than 8 hex digits");
        ExpectLineEnd(data);
        entry.type = REG_DWORD;
        // Lowest byte first: 12345678 is stored as 78 56 34 12.
        for (int shift = 0; shift < 32; shift += 8)
            entry.data.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    void TakeHexValue(std::u16string_view data, HiveEntry& entry)
    {
        // Plain "hex:" is binary. A type in parentheses is itself hexadecimal, so hex(b) is type
        // 11, and unknown numbers are kept as they are.
        entry.type = REG_BINARY;
        if (data.starts_with(u"(")) {
            data.remove_prefix(1);
            entry.type = TakeHex(data, 8, "a hex type number in hex(...)");
            if (!data.starts_with(u")"))
                throw ParseFailure("expected ')' after the type in hex(...)");
            data.remove_prefix(1);
        }
        if (!data.starts_with(u":"))
            throw ParseFailure("expected ':' after hex");
        data.remove_prefix(1);
        entry.data = TakeHexBytes(data);
        ExpectLineEnd(data);
        // Only these two types hold text; other data keeps its bytes even under REGEDIT4. Version
        // 5 hives already write two bytes per character.
        if (m_regedit4 && (entry.type == REG_EXPAND_SZ || entry.type == REG_MULTI_SZ))
            entry.data = WidenSingleByteText(entry.data);
    }

    // REGEDIT4 writes expandable and multi-string data in the single-byte code
    // page; the registry itself holds UTF-16LE.
    static std::vector<std::uint8_t> WidenSingleByteText(const std::vector<std::uint8_t>& bytes)
    {
        std::vector<std::uint8_t> wide;
        // Each byte becomes a little-endian code unit of the same value: 41 00 turns into 41 00 00
        // 00, the letter A and its terminator.
        for (std::uint8_t b : bytes) {
            wide.push_back(b);
            wide.push_back(0);
        }
        return wide;
    }

    // True for a REGEDIT4 header; read only by TakeHexValue.
    bool m_regedit4;
    // Index into m_hive.keys of the latest section. It means nothing until the first section,
    // which Value checks through the empty list.
    std::size_t m_key = 0;
    bool m_inDeletedKey = false;
    ParsedHive m_hive;
};

bool IsBlankOrComment(std::u16string_view line)
{
    line = TrimLeft(line);
    return line.empty() || line.front() == u';';
}

// A value line ending in a backslash goes on in the next line (long hex data).
std::u16string JoinContinuations(const std::vector<std::u16string>& lines, std::size_t& i)
{
    // Blanks are trimmed before the test, so a backslash followed by blanks still continues the
    // line. "hex:01,\" and an indented "02" join to "hex:01,02". A backslash on the last line of
    // the file stays in the text. i ends on the last line taken.
    std::u16string logical(TrimRight(lines[i]));
    while (!logical.empty() && logical.back() == u'\\' && i + 1 < lines.size()) {
        logical.pop_back();
        logical += TrimLeft(TrimRight(lines[++i]));
    }
    return logical;
}

}  // namespace

ParsedHive ParseHive(std::string_view bytes)
{
    const std::vector<std::u16string> lines = SplitLines(DecodeFile(bytes));
    std::size_t i = 0;
    while (i < lines.size() && IsBlankOrComment(lines[i]))
        ++i;
    if (i == lines.size())
        return {{}, {}, HiveError{1, "empty hive: expected REGEDIT4 or Windows Registry Editor Version 5.00"}};
    const std::u16string_view header = TrimRight(lines[i]);
    // The header must match exactly, case included; only blanks after it are ignored.
    if (header != kHeaderRegedit4 && header != kHeaderVersion5)
        return {
            {}, {}, HiveError{i + 1, "expected REGEDIT4 or Windows Registry Editor Version 5.00 as the first line"}};

    Parser parser(header == kHeaderRegedit4);
    for (++i; i < lines.size(); ++i) {
        if (IsBlankOrComment(lines[i]))
            continue;
        // JoinContinuations moves i, so the first line's index is kept and an error in a continued
        // value is reported where the value begins.
        const std::size_t first = i;
        try {
            // line is a view into logical, which therefore has to outlive the calls below.
            const std::u16string logical = JoinContinuations(lines, i);
            const std::u16string_view line = TrimLeft(logical);
            if (line.front() == u'[')
                parser.Section(line);
            else if (line.front() == u'"' || line.front() == u'@')
                parser.Value(line);
            else
                throw ParseFailure("expected a [key] or a \"name\"= line");
        } catch (const ParseFailure& failure) {
            // Drops what the parser has collected, so a hive is never half applied.
            return {{}, {}, HiveError{first + 1, failure.what()}};
        }
    }
    return parser.Take();
}

}  // namespace registry
