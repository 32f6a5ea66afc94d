#pragma once

#include <string>

// Splits its own copy of a wide text at delimiter characters. Every delimiter
// ends exactly one token and nothing is skipped, so empty entries survive:
// "a,,b," gives "a", "", "b", "" and then null. Returned tokens point into the
// tokenizer's copy and stay valid until the tokenizer is destroyed.
class CStringTokenizer {
public:
    // A null text gives no token at all; null delimiters an empty set.
    CStringTokenizer(const char16_t* text, const char16_t* delimiters);

    virtual ~CStringTokenizer();
    // Replaces the delimiter set first when `delimiters` is not null.
    virtual char16_t* NextToken(const char16_t* delimiters);
    // The part of the text not yet scanned, or null once it is used up.
    virtual char16_t* Remainder();

    char16_t* NextToken();

    CStringTokenizer(const CStringTokenizer&) = delete;
    CStringTokenizer& operator=(const CStringTokenizer&) = delete;

private:
    bool IsDelimiter(char16_t ch) const;

    std::u16string m_strText;
    std::u16string m_strDelimiters;
    char16_t* m_pToken = nullptr;
    char16_t* m_pPosition = nullptr;
};
