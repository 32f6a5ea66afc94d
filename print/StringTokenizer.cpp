/*
 * Cuts a private copy of the text into tokens in place: NextToken overwrites each delimiter with a
 * terminator and moves m_pPosition past it, until the position becomes null.
 */
#include "print/StringTokenizer.h"

#include "platform/text/Text.h"

CStringTokenizer::CStringTokenizer(const char16_t* text, const char16_t* delimiters)
    : m_strDelimiters(FromText(delimiters))
{
    if (text == nullptr)
        return;
    m_strText = text;
    m_pPosition = m_strText.data();
}

CStringTokenizer::~CStringTokenizer() = default;

// The new set stays in force for later calls without an argument.
char16_t* CStringTokenizer::NextToken(const char16_t* delimiters)
{
    if (delimiters != nullptr)
        m_strDelimiters = delimiters;
    return NextToken();
}

char16_t* CStringTokenizer::Remainder()
{
    return m_pPosition;
}

char16_t* CStringTokenizer::NextToken()
{
    m_pToken = m_pPosition;
    if (m_pPosition == nullptr)
        return nullptr;
    for (char16_t* scan = m_pPosition;; ++scan) {
        // Reaching the end still yields a token, so "a," gives "a" and then an empty one; the next
        // call returns null.
        if (*scan == u'\0') {
            m_pPosition = nullptr;
            return m_pToken;
        }
        if (IsDelimiter(*scan)) {
            *scan = u'\0';
            m_pPosition = scan + 1;
            return m_pToken;
        }
    }
}

bool CStringTokenizer::IsDelimiter(char16_t ch) const
{
    return m_strDelimiters.find(ch) != std::u16string::npos;
}
