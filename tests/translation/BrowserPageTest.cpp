/*
 * Builds the same form page in English and then in French and looks for HTML fragments in each:
 * the visible wording must follow the language, the hidden field must not. The selected language
 * is state shared by the whole process, so it is set back to English before the first check.
 */
#include "browserpost/FormPage.h"
#include "platform/i18n/UserText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The page handed to the browser speaks the wizard's language; the fields it
// posts are the same bytes in every language.
TEST(BrowserPage, SpeaksTheSelectedLanguageAndPostsTheSameFields)
{
    const FormFields fields = {{"PACKET", "QUJD"}};
    const std::string url = "https://registration.example/prodreg/kestrinregresp.cfm";
    // English is not selected here: the page relies on the language in force when the test starts.
    const std::string english = FormPage(url, fields);
    i18n::SelectLanguage(i18n::Language::French, KESTRIN_TRANSLATIONS_DIR);
    const std::string french = FormPage(url, fields);
    i18n::SelectLanguage(i18n::Language::English);

    EXPECT_TRUE(Contains(english, "<html lang=\"en\">")) << english;
    EXPECT_TRUE(Contains(english, ">Send registration</button>")) << english;
    EXPECT_TRUE(Contains(french, "<html lang=\"fr\">")) << french;
    // The apostrophe must arrive as a character reference, which shows that translated text is
    // escaped for HTML too.
    EXPECT_TRUE(Contains(french, ">Envoyer l&#39;enregistrement</button>")) << french;
    EXPECT_TRUE(Contains(french, "envoyé à <strong>registration.example</strong> (" + url + ").")) << french;
    const std::string field = "<input type=\"hidden\" name=\"PACKET\" value=\"QUJD\">";
    EXPECT_TRUE(Contains(english, field));
    EXPECT_TRUE(Contains(french, field));
}

}  // namespace
