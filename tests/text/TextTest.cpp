/*
 * Pins down the text helpers: trimming, comparison without case, conversion between UTF-16, UTF-8
 * and Latin-1, number formatting and escaping. Most tests walk a table of inputs and expected
 * results, and print the input when a row fails. The rows favour the edges, such as empty or
 * malformed input and the characters just outside a range.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

// The no-break space U+00A0 and the ideographic space U+3000 count as blanks; spaces between words
// stay, even doubled ones.
TEST(Text, TrimRemovesAsciiAndUnicodeBlanksAtBothEndsOnly)
{
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"", u""},
        {u"   ", u""},
        {u"\t Ann \r\n", u"Ann"},
        {u"Ann  Lee", u"Ann  Lee"},
        {u"\u00A0Ann\u3000", u"Ann"},
        {u" a b ", u"a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimWhiteSpace(c.in), c.out) << ToUtf8(c.in);
}

TEST(Text, CaseInsensitiveComparison)
{
    EXPECT_TRUE(EqualsNoCase(u"FIRSTNAME", u"firstName"));
    EXPECT_TRUE(EqualsNoCase(u"ÉCOLE", u"école"));
    EXPECT_TRUE(EqualsNoCase(u"ŁÓDŹ", u"łódź"));
    EXPECT_TRUE(EqualsNoCase(u"ΑΘΗΝΑ", u"αθηνα"));
    EXPECT_TRUE(EqualsNoCase(u"МОСКВА", u"москва"));
    EXPECT_FALSE(EqualsNoCase(u"phone", u"phones"));
    // These are 0xD7 and 0xF7, 0x20 apart just like É and é, so a rule that merely adds 0x20 would
    // wrongly pair them.
    EXPECT_FALSE(EqualsNoCase(u"×", u"÷"));  // not a case pair in Latin-1
    // By raw code 'B' (0x42) comes before 'a' (0x61), so this order holds only if case is folded
    // first.
    EXPECT_LT(CompareNoCase(u"apple", u"BANANA"), 0);
    EXPECT_GT(CompareNoCase(u"b", u"A"), 0);
    // When one text is a prefix of the other, the shorter sorts first.
    EXPECT_LT(CompareNoCase(u"ab", u"ABC"), 0);
}

TEST(Text, CaseInsensitivePrefixAndAsciiLowering)
{
    EXPECT_TRUE(StartsWithNoCase(u"DWORD:0000", u"dword:"));
    EXPECT_TRUE(StartsWithNoCase(u"hex", u"HEX"));
    EXPECT_FALSE(StartsWithNoCase(u"he", u"hex"));
    EXPECT_FALSE(StartsWithNoCase(u"xhex", u"hex"));
    // Only ASCII letters change: a UTF-8 "É" stays two bytes as they were.
    EXPECT_EQ(AsciiLower("Content-Type: TEXT/HTML \xC3\x89"), "content-type: text/html \xC3\x89");
}

TEST(Text, Latin1NarrowingKeepsLowCodesAndReplacesTheRest)
{
    EXPECT_EQ(NarrowLatin1(u"caf\u00E9"), std::string("caf\xE9"));
    // Ł and ź lie above 0xFF and become question marks, while ó fits as 0xF3. The literal is split
    // because a hex escape would take the following d as another digit.
    EXPECT_EQ(NarrowLatin1(u"\u0141ód\u017A"), std::string("?\xF3"
                                                           "d?"));
    EXPECT_EQ(WidenLatin1(std::string("caf\xE9")), u"caf\u00E9");
}

TEST(Text, Utf8RoundTripAndMalformedInput)
{
    const std::u16string text = u"Ann \u00E9 \u0141 \U0001F600";
    // The last character lies beyond U+FFFF, so the round trip also covers a surrogate pair.
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf8("\xC3\xA9"), u"\u00E9");
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    // Each of these malformed sequences gives a single U+FFFD for all its bytes, not one for each
    // byte.
    EXPECT_EQ(FromUtf8("\xE2\x82"), u"\uFFFD");      // truncated sequence
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD");      // overlong
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
    // A lone surrogate has no UTF-8 form; EF BF BD is U+FFFD encoded.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// A length of 0 means no valid sequence at the start, and the code point is then not checked. The
// row with a trailing x shows that bytes after the first sequence do not matter.
TEST(Text, Utf8SequenceAtAcceptsOnlyWellFormedSequences)
{
    const struct {
        std::string_view bytes;
        std::size_t length;
        char32_t codePoint;
    } cases[] = {
        {"A", 1, U'A'},
        {"\xC3\xA9x", 2, U'\u00E9'},
        {"\xE2\x82\xAC", 3, U'\u20AC'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"", 0, 0},
        {"\xC0\x80", 0, 0},          // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xE2\x82", 0, 0},          // cut short
        {"\xE2\x28\xA1", 0, 0},      // not a continuation byte
        {"\x80", 0, 0},              // a continuation byte alone
    };
    for (const auto& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(Utf8SequenceAt(c.bytes, codePoint), c.length) << testing::PrintToString(std::string(c.bytes));
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
    }
}

// The second argument is a minimum width: 7 at width 2 is padded to 07, while 12345 is not cut.
// INT64_MIN is included because its negation does not fit in 64 bits.
TEST(Text, FormatDecimal)
{
    const struct {
        std::int64_t value;
        int digits;
        std::u16string out;
    } cases[] = {
        {0, 1, u"0"},         {7, 2, u"07"},    {2026, 4, u"2026"},
        {12345, 2, u"12345"}, {-42, 1, u"-42"}, {INT64_MIN, 1, u"-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.digits), c.out) << c.value;
}

TEST(Text, NullTextsAreEmpty)
{
    EXPECT_EQ(TextLength(nullptr), 0u);
    EXPECT_EQ(FromText(nullptr), u"");
    EXPECT_EQ(TextLength(u"abc"), 3u);
}

TEST(Text, PrintableUtf8EscapesWhatWouldSteerATerminal)
{
    // The explicit length in the first row keeps the text from ending at its embedded null.
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {std::u16string(u"a\0b", 3), "a\\x00b"},
        {u"\x1B[2J\x1F \x7E\x7F", "\\x1B[2J\\x1F ~\\x7F"},
        {u"\u0080\u009B\u009F\u00A0\u00E9", "\\x80\\x9B\\x9F\xC2\xA0\xC3\xA9"},
        {u"\u2027\u2028\u2029\u202A\u202E\u202F", "\xE2\x80\xA7\\u{2028}\\u{2029}\\u{202A}\\u{202E}\xE2\x80\xAF"},
        {u"\u2065\u2066\u2069\u206A", "\xE2\x81\xA5\\u{2066}\\u{2069}\xE2\x81\xAA"},
        {u"\U0001F600 C:\\path", "\xF0\x9F\x98\x80 C:\\path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToPrintableUtf8(c.in), c.out) << ToUtf8(c.in);
}

TEST(Text, HexDigitValues)
{
    EXPECT_EQ(HexDigitValue(u'0'), 0);
    EXPECT_EQ(HexDigitValue(u'9'), 9);
    EXPECT_EQ(HexDigitValue(u'a'), 10);
    EXPECT_EQ(HexDigitValue(u'F'), 15);
    // Most of these sit right beside a valid range: '/' and ':' around the digits, '@' before 'A',
    // '`' before 'a'. U+FF10 is a fullwidth zero, which does not count as a digit.
    for (const char16_t other : {u'g', u'G', u'/', u':', u'@', u'`', u' ', u'\uFF10'})
        EXPECT_EQ(HexDigitValue(other), -1) << static_cast<int>(other);
    // A byte above 0x7F, as a char that is signed, is no digit either.
    EXPECT_EQ(HexDigitValue(static_cast<char16_t>(static_cast<char>(0xC1))), -1);
}

TEST(Text, PercentEscapes)
{
    // 0xC1 is 'A' with the high bit set, so the row with that byte would pass if the bit were
    // dropped.
    const struct {
        std::string_view text;
        bool decoded;
        char byte;
    } cases[] = {
        {"%41", true, 'A'}, {"%c3%A9", true, '\xC3'}, {"%00", true, '\0'},  {"%4", false, 0},
        {"%", false, 0},    {"%G1", false, 0},        {"%1\xC1", false, 0}, {"41", false, 0},
    };
    for (const auto& c : cases) {
        // The starting 'x' shows that a failed decode leaves the output byte untouched.
        char byte = 'x';
        EXPECT_EQ(DecodePercentEscape(c.text, byte), c.decoded) << c.text;
        EXPECT_EQ(byte, c.decoded ? c.byte : 'x') << c.text;
    }
}

TEST(Text, EscapeHtmlLeavesNoMarkup)
{
    EXPECT_EQ(EscapeHtml("<a href=\"x\">Tom & Jerry's</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
    // An existing entity is escaped again, so text must go through EscapeHtml only once.
    EXPECT_EQ(EscapeHtml("caf\xC3\xA9 &amp;"), "caf\xC3\xA9 &amp;amp;");
}
