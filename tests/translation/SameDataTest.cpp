#include "data/IRavIrezo.h"
#include "packet/RegXmlBuilder.h"
#include "platform/i18n/UserText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Render.h"
#include "platform/ui/UserInput.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingAgent.h"
#include "tests/support/RecordingRoutes.h"
#include "wizard/WelcomeDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using i18n::Language;

// Looks the entry up by its full text, so a list whose entries were translated by mistake fails
// here with the entry's name. The assertion leaves only this helper; the calling step goes on.
void Choose(const CDialog& dialog, int id, std::u16string_view entry)
{
    CComboBox box(dialog.GetDlgItem(id));
    const int index = box.FindStringExact(-1, entry);
    ASSERT_GE(index, 0) << "no entry " << std::string(entry.begin(), entry.end());
    box.ChooseByUser(index);
}

// What one registration through the whole wizard leaves behind.
struct Registration {
    std::vector<std::string> agentCalls;  // every value stored, as the agent received it
    // The document is kept as the builder made it, the packet is the same text after encoding.
    std::u16string document;
    std::u16string packet;
    std::vector<std::u16string> shownNextButtons;  // evidence of the language on screen
};

// The same user input on every page, in the given language: a Canadian customer,
// the newsletters, every application, a device added by hand in September, and
// the Internet route. Each page is written to build/pages/<language>/ on the way.
Registration RegisterIn(Language language, const std::string& pictures)
{
    i18n::SelectLanguage(language, KESTRIN_TRANSLATIONS_DIR);
    // Without a catalogue the selection falls back to English, and two English runs would agree
    // without proving anything.
    EXPECT_EQ(i18n::SelectedLanguage(), language);
    CRecordingAgent agent;
    // The global points at a local object, so it has to be cleared before this function returns.
    g_pAgent = &agent;
    agent.applications = {CRecordingAgent::PendingApplication(u"Monitor"),
                          {{u"ID", u"Tools"}, {u"majorRev", u"1"}, {u"minorRev", u"2"}, {u"registered", u"No"}}};
    // The customer starts with No, so the single click on the contact page has to turn the value
    // into Yes.
    agent.customer = {{u"mailList", u"No"}};
    agent.devices = {{{u"make", u"Unit"}, {u"model", u"1000"}, {u"ID", u"QS123"}, {u"registered", u"No"}}};
    Registration result;
    RecordingRoutes routes;
    routes.internet.available = 1;
    // Builds the document at the moment of sending, while the agent is still in place.
    // EncodePacket gets a copy, so the plain document stays available for its own comparison.
    routes.internet.onSend = [&] {
        CRegXmlBuilder builder;
        builder.GetDocument(result.document);
        result.packet = result.document;
        EXPECT_EQ(builder.EncodePacket(result.packet), S_OK);
    };
    ModalScript script;
    // The picture and the button text are taken before the click, because the click leaves the
    // page.
    const auto next = [&](CDialog& page) {
        ui::RenderToFolder(page, pictures);
        result.shownNextButtons.push_back(page.GetDlgItemText(IDC_NEXT));
        Click(page, IDC_NEXT);
    };
    // The steps hold references to locals of this function, which is sound because they run inside
    // the DoModal call below.
    script.steps[IDD_WELCOME] = next;
    script.steps[IDD_CUSTOMER_INFO] = [&](CDialog& page) {
        page.SetDlgItemText(IDC_FIRST_NAME, u"Élise");
        page.SetDlgItemText(IDC_LAST_NAME, u"Tremblay");
        page.SetDlgItemText(IDC_ADDRESS1, u"1200, rue Peel");
        page.SetDlgItemText(IDC_CITY, u"Montréal");
        Choose(page, IDC_COUNTRY, u"CANADA");
        Choose(page, IDC_STATE, u"PQ");
        page.SetDlgItemText(IDC_POSTAL_CODE, u"H3B 1A7");
        next(page);
    };
    script.steps[IDD_CONTACT_INFO] = [&](CDialog& page) {
        page.SetDlgItemText(IDC_PHONE, u"514 555-0100");
        page.SetDlgItemText(IDC_EMAIL, u"elise@example.ca");
        Click(page, IDC_MAIL_LIST);
        page.SetDlgItemText(IDC_COMMENTS, u"Acheté à Montréal.");
        next(page);
    };
    script.steps[IDD_APPLICATION_REG] = [&](CDialog& page) {
        Click(page, IDC_SELECT_ALL);
        next(page);
    };
    script.steps[IDD_DEVICE_REG] = [&](CDialog& page) {
        // The dialog opened by this click is answered by the IDD_MANUAL_DEVICE step.
        Click(page, IDC_ADD_DEVICE);
        next(page);
    };
    script.steps[IDD_MANUAL_DEVICE] = [&](CDialog& dialog) {
        Choose(dialog, IDC_PRODUCT, u"Network Switch (8-port)");
        ui::TypeText(dialog.GetDlgItem(IDC_MODEL), u"NS-8G");
        ui::TypeText(dialog.GetDlgItem(IDC_SERIAL), u"NS8-220417");
        // Counted from 0, entry 8 is September. Choosing by position works in both languages,
        // whereas the month's name differs on screen.
        CComboBox(dialog.GetDlgItem(IDC_MONTH)).ChooseByUser(8);
        CComboBox years(dialog.GetDlgItem(IDC_YEAR));
        // Takes the last entry but one, whatever years the list holds, so no fixed year is written
        // here. The list needs at least two entries.
        years.ChooseByUser(years.GetCount() - 2);
        ui::RenderToFolder(dialog, pictures);
        Click(dialog, IDOK);
    };
    script.steps[IDD_COMPLETE_REG] = [&](CDialog& page) {
        ui::RenderToFolder(page, pictures);
        Click(page, IDC_INTERNET);
    };
    CWelcomeDlg welcome;
    EXPECT_EQ(welcome.DoModal(), IDOK);
    result.agentCalls = agent.Calls();
    g_pAgent = nullptr;
    i18n::SelectLanguage(Language::English);
    return result;
}

TEST(SameData, ARegistrationInFrenchStoresAndSendsWhatOneInEnglishDoes)
{
    const Registration english = RegisterIn(Language::English, KESTRIN_PAGES_DIR "/en");
    const Registration french = RegisterIn(Language::French, KESTRIN_PAGES_DIR "/fr");

    // If neither run had sent anything, both packets would be empty and the comparison below would
    // pass.
    ASSERT_FALSE(english.packet.empty());
    EXPECT_EQ(french.packet, english.packet);
    EXPECT_EQ(french.document, english.document);
    EXPECT_EQ(french.agentCalls, english.agentCalls);
    // The runs really differed in what the user saw.
    ASSERT_FALSE(french.shownNextButtons.empty());
    EXPECT_EQ(english.shownNextButtons.front(), u"Next >");
    EXPECT_EQ(french.shownNextButtons.front(), u"Suivant >");
    // The values a translation could have touched reached the agent as data.
    std::string stored;
    for (const std::string& call : french.agentCalls)
        stored += call + "\n";
    // The date is matched only up to the first slash, since the rest depends on the list of years.
    for (const char* value :
         {"country=CANADA", "state=PQ", "mailList=Yes", "make=Network Switch (8-port)", "purchaseDate=09/"})
        EXPECT_NE(stored.find(value), std::string::npos) << value << " in\n" << stored;
}

}  // namespace
