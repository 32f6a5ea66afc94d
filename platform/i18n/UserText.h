#pragma once

#include <string>
#include <string_view>

// Marks a text that users see, where it is defined, so that the translation
// tools extract it (lupdate knows USER_TEXT as QT_TRANSLATE_NOOP). It stays the
// English text itself, usable in constant data; TranslatedText looks it up when
// it is shown. The context is always "Kestrin": the lookup cannot know another.
#define USER_TEXT(context, text) u"" text

namespace i18n {

enum class Language {
    English,  // the texts as written
    French,
    Pseudo,  // every text lengthened, with accented letters: shows what would be cut
};

// The user's language as gettext chooses it: LANGUAGE (a colon-separated list of
// preferences, ignored under the C locale), else the first set of LC_ALL,
// LC_MESSAGES and LANG. fr, fr_CA, fr_FR... are French; en_XA is the pseudo-language;
// anything else is English.
Language LanguageFromLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang);
Language LanguageFromEnvironment();

// Chooses the language of TranslatedText. French and the pseudo-language need
// kestrin_fr.qm in `folder`; without it the texts stay English, without a message. An empty folder
// means the installed one, share/kestrin/translations beside the program.
void SelectLanguage(Language language, const std::string& folder = {});
Language SelectedLanguage();

// A marked text in the selected language; any other text is returned as it is.
std::u16string TranslatedText(std::u16string_view english);

// The pseudo-language's form of a text: each word 40% longer, letters accented;
// "&" mnemonics, line breaks and tabs kept.
std::u16string PseudoText(std::u16string_view english);

}  // namespace i18n
