/*
 * Builds the pseudo-language in one pass, accenting letters as they are copied and padding each
 * word when its end is reached.
 */
#include "platform/i18n/UserText.h"

#include <cmath>

namespace i18n {

namespace {

// The two strings pair up by position, so they must keep the same length and order.
constexpr std::u16string_view kPlain = u"AaCcEeIiNnOoUuYy";
constexpr std::u16string_view kAccented = u"ÅáÇçÉéÎíÑñÖóÛúÝý";
// Letters added to lengthen a word; French words grow by whole letters too.
constexpr std::u16string_view kFiller = u"ëàüöî";

char16_t Accented(char16_t c)
{
    const std::size_t at = kPlain.find(c);
    return at == std::u16string_view::npos ? c : kAccented[at];
}

bool EndsWord(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t';
}

}  // namespace

std::u16string PseudoText(std::u16string_view english)
{
    std::u16string out;
    std::size_t wordLength = 0;
    const auto lengthenWord = [&] {
        // Rounded down: "Print" has five letters and gains two, giving "Príñtëà", while a word of
        // two letters gains none.
        const auto extra = static_cast<std::size_t>(std::floor(static_cast<double>(wordLength) * 0.4));
        for (std::size_t i = 0; i < extra; ++i)
            out += kFiller[i % kFiller.size()];
        wordLength = 0;
    };
    for (std::size_t i = 0; i < english.size(); ++i) {
        const char16_t c = english[i];
        if (EndsWord(c)) {
            lengthenWord();
            out += c;
            continue;
        }
        // The marker is not counted in the word's length. An "&" at the very end has no letter to
        // mark and is copied below like any other character.
        if (c == u'&' && i + 1 < english.size()) {
            out += c;  // the mnemonic marker and the letter it marks stay together
            out += Accented(english[++i]);
            ++wordLength;
            continue;
        }
        out += Accented(c);
        ++wordLength;
    }
    // The last word has no separator after it to trigger its padding.
    lengthenWord();
    return out;
}

}  // namespace i18n
