/*
 * Checks how the tokenizer cuts UTF-16 text at delimiter characters. A table of cases drains a
 * tokenizer through one helper and compares the whole token list, while separate tests look at the
 * unscanned rest, at delimiters changed between calls and at independence from the caller's
 * buffer. A null pointer marks the end, because an empty string is a valid token. The last test
 * runs the same helper over two string resources whose entries must match in number.
 */
#include "print/StringTokenizer.h"

#include "platform/text/Text.h"
#include "res/Resource.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Tokens(CStringTokenizer& tokenizer)
{
    // Stops at the null pointer alone, so empty tokens are collected too. Each token is copied at
    // once, and the list then no longer depends on the tokenizer.
    std::vector<std::u16string> tokens;
    for (const char16_t* token = tokenizer.NextToken(); token != nullptr; token = tokenizer.NextToken())
        tokens.emplace_back(token);
    return tokens;
}

struct SplitCase {
    const char* name;
    const char16_t* text;
    const char16_t* delimiters;
    std::vector<std::u16string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and names the case in a failure
// instead of dumping the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, EveryDelimiterEndsOneToken)
{
    const SplitCase& c = GetParam();
    CStringTokenizer tokenizer(c.text, c.delimiters);
    EXPECT_EQ(Tokens(tokenizer), c.expected);
    EXPECT_EQ(tokenizer.NextToken(), nullptr) << "stays exhausted";
    EXPECT_EQ(tokenizer.Remainder(), nullptr);
}

// A text with n delimiters gives n + 1 tokens: "a,,b," has three commas and gives a, empty, b,
// empty. Empty text therefore still gives one empty token, and null text gives none.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTest,
                         testing::Values(SplitCase{"Plain", u"a,b,c", u",", {u"a", u"b", u"c"}},
                                         SplitCase{"AdjacentAndTrailing", u"a,,b,", u",", {u"a", u"", u"b", u""}},
                                         SplitCase{"LeadingDelimiter", u",a", u",", {u"", u"a"}},
                                         SplitCase{"EmptyText", u"", u",", {u""}},
                                         SplitCase{"NoDelimiters", u"a,b", u"", {u"a,b"}},
                                         SplitCase{"NullDelimiters", u"a,b", nullptr, {u"a,b"}},
                                         SplitCase{"OnlyDelimiters", u",,,", u",", {u"", u"", u"", u""}},
                                         SplitCase{"SeveralDelimiters", u"a\tb\nc", u"\t\n", {u"a", u"b", u"c"}},
                                         SplitCase{"TextEndingInNewline", u"one\ntwo\n", u"\n", {u"one", u"two", u""}},
                                         SplitCase{"NullText", nullptr, u",", {}}),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(StringTokenizerTest, RemainderIsTheUnscannedText)
{
    CStringTokenizer tokenizer(u"a,b,c", u",");
    ASSERT_NE(tokenizer.Remainder(), nullptr);
    EXPECT_EQ(std::u16string(tokenizer.Remainder()), u"a,b,c");
    tokenizer.NextToken();
    // The comma that ended the first token is already consumed, so the rest begins at b.
    EXPECT_EQ(std::u16string(tokenizer.Remainder()), u"b,c");
}

TEST(StringTokenizerTest, NewDelimitersApplyFromTheNextToken)
{
    CStringTokenizer tokenizer(u"a,b;c,d", u",");
    EXPECT_EQ(std::u16string(tokenizer.NextToken()), u"a");
    EXPECT_EQ(std::u16string(tokenizer.NextToken(u";")), u"b");
    // Null does not bring back the constructor's comma: the rest comes out whole, comma included.
    EXPECT_EQ(std::u16string(tokenizer.NextToken(nullptr)), u"c,d");
    EXPECT_EQ(tokenizer.NextToken(), nullptr);
}

TEST(StringTokenizerTest, WorksOnItsOwnCopy)
{
    std::u16string text = u"x,y";
    CStringTokenizer tokenizer(text.c_str(), u",");
    const char16_t* first = tokenizer.NextToken();
    // The assignment overwrites or frees the characters the constructor was given, yet the token
    // already returned and the one still to come must both be right.
    text = u"changed";
    EXPECT_EQ(std::u16string(first), u"x");
    EXPECT_EQ(std::u16string(tokenizer.NextToken()), u"y");
}

TEST(StringTokenizerTest, ProductExamplesStayPairedWithProducts)
{
    const std::u16string products = LoadResourceString(IDS_PRODUCT_NAMES);
    const std::u16string examples = LoadResourceString(IDS_PRODUCT_EXAMPLES);
    CStringTokenizer productTokens(products.c_str(), u",");
    CStringTokenizer exampleTokens(examples.c_str(), u",");
    const auto names = Tokens(productTokens);
    const auto models = Tokens(exampleTokens);
    EXPECT_EQ(names.size(), 18u);
    // A name added without an example in the other list fails here. An example left blank between
    // commas still counts, since the tokenizer keeps empty tokens.
    EXPECT_EQ(models.size(), names.size());
}

}  // namespace
