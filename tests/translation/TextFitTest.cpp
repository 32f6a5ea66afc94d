/*
 * Requires that no dialog text is cut in the shipped languages, and tests the two things this
 * result rests on: that the measuring code notices texts that are too long, and that the catalogue
 * holds the template texts. The first part takes its report from the shared report code and wants
 * it empty. The second builds a small dialog with known misfits, and the third uses the
 * pseudo-language to find texts without an entry.
 */
#include "platform/i18n/UserText.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TextFit.h"
#include "tests/translation/TextFitReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using i18n::Language;

class TextFit : public testing::TestWithParam<Language> {};

TEST_P(TextFit, EveryTextFitsItsControl)
{
    const std::string report = CutTextsIn(GetParam(), KESTRIN_TRANSLATIONS_DIR);
    EXPECT_EQ(report, "") << "cut in " << LanguageName(GetParam()) << ":\n" << report;
}

// The pseudo-language is for finding tight places before a translation does
// (text_fit_report pseudo); the languages shipped must fit.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFit, testing::Values(Language::English, Language::French),
                         [](const auto& info) { return std::string(LanguageName(info.param)); });

TEST(TextFitCheck, ReportsATextItsControlCannotHold)
{
    // Three controls are too small in different ways and one is large enough: the button is too
    // narrow, the label too low for its wrapped lines, and the check box too short for its text.
    // The label that fits must not be reported.
    static constexpr ControlTemplate kControls[] = {
        {IDOK, ControlKind::PushButton, u"A button text far too long for it", 5, 5, 30, 14},
        {IDC_STATIC, ControlKind::Static, u"A label that wraps onto more lines than it has", 5, 25, 60, 8},
        {IDC_STATIC, ControlKind::Static, u"Fits", 5, 40, 60, 8},
        {IDC_STATIC, ControlKind::CheckBox, u"A check box whose text runs past its edge", 5, 55, 60, 10},
    };
    static constexpr DialogTemplate kDialog{1, u"Test", 100, 80, u"MS Sans Serif", 8, DS_SYSMENU, kControls};
    CDialog dialog(kDialog);
    ASSERT_TRUE(dialog.Create());
    const std::vector<ui::CutText> cuts = ui::FindCutTexts(dialog);
    // Asserted, not just expected, because the lines below index three elements.
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_EQ(cuts[0].controlIndex, 0);
    EXPECT_GT(cuts[0].neededWidth, cuts[0].width);
    EXPECT_EQ(cuts[1].controlIndex, 1);
    EXPECT_GT(cuts[1].neededHeight, cuts[1].height);
    // The cuts follow the order of the controls, and index 2, the label that fits, is skipped.
    EXPECT_EQ(cuts[2].controlIndex, 3);
    dialog.DestroyWindow();
}

// A text a template shows but the catalogue lacks would stay English in every
// language; the pseudo-language changes every text the catalogue holds.
TEST(TextFitCheck, EveryTemplateTextIsInTheCatalogue)
{
    i18n::SelectLanguage(Language::Pseudo, KESTRIN_TRANSLATIONS_DIR);
    // A text passes if it has no ASCII letter, as a bare number or an empty text does, or if the
    // pseudo-language changes it. A null text counts as empty. "OK" becomes "ÖK" when the
    // catalogue holds it and stays "OK", and so fails, when it does not.
    const auto translated = [](const char16_t* text) {
        const std::u16string_view english(text ? text : u"");
        const bool hasLetters = std::any_of(english.begin(), english.end(), [](char16_t c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        });
        return !hasLetters || i18n::TranslatedText(english) != english;
    };
    for (const DialogTemplate* dialogTemplate : AllTemplates()) {
        // Failed expectations do not leave the test, so one run lists all the texts that lack an
        // entry and still reaches the switch back to English.
        EXPECT_TRUE(translated(dialogTemplate->caption)) << dialogTemplate->id;
        for (const ControlTemplate& control : dialogTemplate->controls)
            EXPECT_TRUE(translated(control.text)) << dialogTemplate->id << ": " << ToUtf8(control.text);
    }
    i18n::SelectLanguage(Language::English);
}

}  // namespace
