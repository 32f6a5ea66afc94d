/*
 * Creates each dialog in a chosen language, fills in the texts its page would set at run time, and
 * describes each text that does not fit its control. The results are joined into one string in
 * which empty means that all fits; a dialog that cannot be created or a missing catalogue also
 * adds a line, so a failure cannot pass for a fit. The texts come from the language selected for
 * the process, which is why it is selected before the first dialog is created.
 */
#include "tests/translation/TextFitReport.h"

#include "platform/text/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TextFit.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/AboutTemplate.h"
#include "res/templates/ApplicationRegTemplate.h"
#include "res/templates/CompleteRegTemplate.h"
#include "res/templates/ContactInfoTemplate.h"
#include "res/templates/CustomerInfoTemplate.h"
#include "res/templates/DeviceRegTemplate.h"
#include "res/templates/ManualDeviceTemplate.h"
#include "res/templates/MessageTemplate.h"
#include "res/templates/PrintCancelTemplate.h"
#include "res/templates/ThankYouTemplate.h"
#include "res/templates/WelcomeTemplate.h"

#include <algorithm>
#include <vector>

namespace {

using i18n::Language;

// Shared by the report and by AllTemplates: a dialog left out of this list is neither measured nor
// checked against the catalogue.
constexpr const DialogTemplate* kTemplates[] = {&g_dialog100, &g_dialog102, &g_dialog129, &g_dialog130,
                                                &g_dialog132, &g_dialog134, &g_dialog135, &g_dialog140,
                                                &g_dialog142, &g_dialog146, &g_dialog148};

std::string Described(unsigned dialogId, const std::vector<ui::CutText>& cuts)
{
    std::string out;
    for (const ui::CutText& cut : cuts) {
        // The index is given besides the id because several controls can share one id, as labels
        // with IDC_STATIC do.
        out += "  dialog " + std::to_string(dialogId) + " control #" + std::to_string(cut.controlIndex) + " (id " +
               std::to_string(cut.id) + ") \"" + ToUtf8(cut.text) + "\": needs " + std::to_string(cut.neededWidth) +
               "x" + std::to_string(cut.neededHeight) + " px, has " + std::to_string(cut.width) + "x" +
               std::to_string(cut.height) + "\n";
    }
    return out;
}

// The longest example model number, as the manual device dialog shows it.
std::u16string LongestExampleLabel()
{
    const std::u16string examples = LoadResourceString(IDS_PRODUCT_EXAMPLES);
    std::u16string longest;
    std::size_t start = 0;
    while (start <= examples.size()) {
        // The last entry has no comma after it, so the end of the text serves as its cut. For
        // "AB,CDE" the cuts are 2 and 6 and the lengths 2 and 3; start then becomes 7, past the
        // size of 6, and the loop ends.
        const std::size_t cut = std::min(examples.find(u',', start), examples.size());
        // Length is counted in UTF-16 units, not pixels, and the first of several equally long
        // entries is kept.
        if (cut - start > longest.size())
            longest = examples.substr(start, cut - start);
        start = cut + 1;
    }
    return LoadResourceString(IDS_EXAMPLE_MODEL_LABEL) + longest;
}

// Every text a dialog can show, in the selected language: its template's, and
// those the pages put into it while it runs. What would be cut, described.
std::string CutTextsOf(const DialogTemplate& dialogTemplate)
{
    CDialog dialog(dialogTemplate);
    if (!dialog.Create())
        return "  dialog " + std::to_string(dialogTemplate.id) + " could not be created\n";
    // Measures what the dialog shows at the time of the call, so it has to run after each change
    // of text.
    const auto check = [&] { return Described(dialogTemplate.id, ui::FindCutTexts(dialog)); };
    std::string report;
    switch (dialogTemplate.id) {
    case IDD_COMPLETE_REG:
        dialog.SetDlgItemText(IDC_MAILING_NOTE, LoadResourceString(IDS_MAILING_NOTE));
        dialog.SetDlgItemText(IDC_MAILING_ADDRESS, LoadResourceString(IDS_MAILING_ADDRESS));
        break;
    case IDD_MANUAL_DEVICE:
        dialog.SetDlgItemText(IDC_EXAMPLE_MODEL, LongestExampleLabel());
        // The month list is measured entry by entry, in addition to the check of the whole dialog
        // below.
        report += Described(dialogTemplate.id, ui::FindCutEntries(dialog, IDC_MONTH));
        break;
    case IDD_MESSAGE:
        // The control holds one message at a time, so each is measured before the next replaces
        // it. The last message is set after the loop and measured by the common check below.
        for (const unsigned message : {IDS_REQUIRED_FIELDS_BLANK, IDS_TOO_MUCH_DATA, IDS_NO_TRANSMISSION,
                                       IDS_AGENT_ERROR, IDS_ADD_DEVICE_FAILED}) {
            dialog.SetDlgItemText(IDC_MESSAGE_TEXT, LoadResourceString(message));
            report += check();
        }
        dialog.SetDlgItemText(IDC_MESSAGE_TEXT, LoadResourceString(IDS_REGISTRATION_FAILED));
        break;
    default: break;
    }
    report += check();
    dialog.DestroyWindow();
    return report;
}

}  // namespace

// The span refers to a constant array of static storage, so it stays valid for the whole run of
// the program.
std::span<const DialogTemplate* const> AllTemplates()
{
    return kTemplates;
}

// The report program compares its argument with these names, and the tests use them as suffixes.
// They must stay distinct and consist of letters, digits or underscores, as GoogleTest requires.
const char* LanguageName(Language language)
{
    switch (language) {
    case Language::French: return "French";
    case Language::Pseudo: return "pseudo";
    default: return "English";
    }
}

std::string CutTextsIn(Language language, const std::string& folder)
{
    i18n::SelectLanguage(language, folder);
    // Without this check a missing catalogue would have the English texts measured and reported as
    // fitting in the other language.
    if (i18n::SelectedLanguage() != language)
        return "  no catalogue in " + folder + "\n";
    std::string report;
    for (const DialogTemplate* dialogTemplate : kTemplates)
        report += CutTextsOf(*dialogTemplate);
    i18n::SelectLanguage(Language::English);
    return report;
}
