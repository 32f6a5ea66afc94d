/*
 * Covers the choice of language from the locale variables, the fallback when no catalogue can be
 * loaded, and the text made for the pseudo-language. The variables are passed in as arguments, so
 * the table needs no change to the process environment. Selecting a language does change state
 * shared by the process, and the test that does so ends by selecting English again.
 */
#include "platform/i18n/UserText.h"

#include <gtest/gtest.h>

namespace {

using i18n::Language;

// A null pointer stands for a variable that is not set, which the cases keep apart from an empty
// one. LANGUAGE may hold a list separated by colons; the other variables hold one locale.
struct LocaleCase {
    const char* what;
    const char* language;  // LANGUAGE
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
};

TEST(Language, FollowsTheLocaleVariablesInGettextsOrder)
{
    // The locale is the first non-empty value of LC_ALL, LC_MESSAGES and LANG. If there is none,
    // or it is C or POSIX, the result is English and LANGUAGE is not looked at. Otherwise a
    // LANGUAGE list decides alone: "de:fr:en" skips de and gives French, while "de:it" gives
    // English even under fr_CA. The language code must match as a whole, so fry_NL is not French.
    const LocaleCase cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, Language::English},
        {"LANG fr_CA", nullptr, nullptr, nullptr, "fr_CA.UTF-8", Language::French},
        {"LANG fr_FR", nullptr, nullptr, nullptr, "fr_FR.UTF-8", Language::French},
        {"LANG fr with a modifier", nullptr, nullptr, nullptr, "fr_BE@euro", Language::French},
        {"LANG bare fr", nullptr, nullptr, nullptr, "fr", Language::French},
        {"LANG fr_CA without a codeset", nullptr, nullptr, nullptr, "fr_CA", Language::French},
        {"LANG English", nullptr, nullptr, nullptr, "en_CA.UTF-8", Language::English},
        {"LANG a language without texts", nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {"LANG not a language but starting like one", nullptr, nullptr, nullptr, "fry_NL", Language::English},
        {"LC_MESSAGES over LANG", nullptr, nullptr, "fr_CA.UTF-8", "en_US.UTF-8", Language::French},
        {"LC_ALL over LC_MESSAGES", nullptr, "en_US.UTF-8", "fr_CA.UTF-8", "fr_CA.UTF-8", Language::English},
        {"an empty LC_ALL counts as unset", nullptr, "", nullptr, "fr_CA.UTF-8", Language::French},
        {"LANGUAGE over the locale", "fr_CA", nullptr, nullptr, "en_US.UTF-8", Language::French},
        {"LANGUAGE over LC_ALL", "fr", "en_US.UTF-8", nullptr, nullptr, Language::French},
        {"LANGUAGE's first known entry wins", "de:fr:en", nullptr, nullptr, "en_US.UTF-8", Language::French},
        {"LANGUAGE English before French", "en_GB:fr", nullptr, nullptr, "fr_CA.UTF-8", Language::English},
        {"LANGUAGE with no known entry", "de:it", nullptr, nullptr, "fr_CA.UTF-8", Language::English},
        {"LANGUAGE with empty entries", ":fr:", nullptr, nullptr, "en_US.UTF-8", Language::French},
        {"LANGUAGE is ignored under C", "fr", "C", nullptr, nullptr, Language::English},
        {"LANGUAGE is ignored under C.UTF-8", "fr", nullptr, nullptr, "C.UTF-8", Language::English},
        {"LANGUAGE is ignored under POSIX", "fr", nullptr, "POSIX", "fr_CA.UTF-8", Language::English},
        {"LANGUAGE is ignored without a locale", "fr", nullptr, nullptr, nullptr, Language::English},
        {"the pseudo-language", nullptr, nullptr, nullptr, "en_XA.UTF-8", Language::Pseudo},
        {"the pseudo-language in LANGUAGE", "en_XA", nullptr, nullptr, "fr_CA.UTF-8", Language::Pseudo},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(i18n::LanguageFromLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected) << c.what;
}

TEST(Language, AMissingCatalogueLeavesEnglishWithoutAMessage)
{
    // Capturing starts before the first selection and is read after the second, so a message from
    // either one fails the test.
    testing::internal::CaptureStderr();
    i18n::SelectLanguage(Language::French, "/nonexistent/kestrin-translations");
    EXPECT_EQ(i18n::SelectedLanguage(), Language::English);
    EXPECT_EQ(i18n::TranslatedText(u"Next >"), u"Next >");
    // The pseudo-language needs a catalogue as well: without one the source text comes back
    // unchanged.
    i18n::SelectLanguage(Language::Pseudo, "/nonexistent/kestrin-translations");
    EXPECT_EQ(i18n::TranslatedText(u"Next >"), u"Next >");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    i18n::SelectLanguage(Language::English);
}

TEST(PseudoText, LengthensEachWordAndKeepsMarkersBreaksAndTabs)
{
    const std::u16string pseudo = i18n::PseudoText(u"&Next >\tUS && Canada\nOK");
    // Next has 4 letters and gains 1, Canada has 6 and gains 2, and US and OK are too short to
    // gain any. The single and the double ampersand, the tab, the line break and the > stay in
    // place.
    EXPECT_EQ(pseudo, u"&Ñéxtë >\tÛS && Çáñádáëà\nÖK");
    // Every word grows by 40%, rounded down: "September" still fits the twelve
    // characters the purchase month may hold.
    EXPECT_EQ(i18n::PseudoText(u"September").size(), 12u);
    // 40% of 12 letters is 4.8, which is rounded down to 4.
    EXPECT_EQ(i18n::PseudoText(u"Registration").size(), std::u16string(u"Registration").size() + 4);
}

}  // namespace
