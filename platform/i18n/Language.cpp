/*
 * Chooses the interface language from environment values. The first non-empty locale variable
 * decides whether translation applies at all; then the preference list is searched in order, and
 * the locale itself names the language only when that list is empty.
 */
#include "platform/i18n/UserText.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace i18n {

namespace {

// Turns a null pointer, as getenv returns for an unset variable, into an empty view, so unset and
// empty variables count alike.
std::string_view Value(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// "C", "POSIX" and "C.UTF-8" ask for untranslated messages; gettext then ignores LANGUAGE.
bool IsCLocale(std::string_view locale)
{
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// A locale name is language[_territory][.codeset][@modifier]; nullopt for a
// language the program has no texts in.
std::optional<Language> KnownLanguage(std::string_view locale)
{
    const std::string_view withTerritory = locale.substr(0, locale.find_first_of(".@"));
    // Tested before the territory is cut off, since "en_XA" would otherwise end up as plain
    // English. "fr_CA.UTF-8" goes through "fr_CA" to "fr".
    if (withTerritory == "en_XA")
        return Language::Pseudo;
    const std::string_view language = withTerritory.substr(0, withTerritory.find('_'));
    if (language == "fr")
        return Language::French;
    if (language == "en")
        return Language::English;
    return std::nullopt;
}

}  // namespace

Language LanguageFromLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
{
    std::string_view locale;
    for (const char* candidate : {lcAll, lcMessages, lang}) {
        if (!Value(candidate).empty()) {
            locale = Value(candidate);
            break;
        }
    }
    if (locale.empty() || IsCLocale(locale))
        return Language::English;
    std::string_view preferences = Value(language);
    if (preferences.empty())
        return KnownLanguage(locale).value_or(Language::English);
    // For "de:fr_CA:en", "de" is unknown and skipped, and "fr_CA" returns French. If no entry is
    // known the result is English, even when the locale is French.
    while (!preferences.empty()) {
        const std::size_t cut = preferences.find(':');
        if (const auto known = KnownLanguage(preferences.substr(0, cut)))
            return *known;
        preferences = cut == std::string_view::npos ? std::string_view() : preferences.substr(cut + 1);
    }
    return Language::English;
}

Language LanguageFromEnvironment()
{
    return LanguageFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace i18n
