/*
 * Runs the customer pages of the wizard as nested modal dialogs and checks what each leaves for
 * the others through the recording agent. A test fills agent.customer, registers a step per dialog
 * template in script.steps and then opens the first page with RunPage. A click on Next opens the
 * following page inside that click, so the following page's step runs to its end before the
 * earlier step goes on. Cancel on an inner page closes the outer ones too, which is why some steps
 * have no closing call of their own.
 */
#include "tests/wizard_customer/PageFixture.h"

#include "platform/ui/Render.h"
#include "tests/support/DialogInput.h"
#include "wizard/CustomerInfoDlg.h"
#include "wizard/WelcomeDlg.h"

#include <filesystem>
#include <string>

namespace {

using PageChainTest = PageTest;

// The Welcome step clicks Next twice: the first click returns after Back with Welcome still open,
// the second ends in Cancel on the customer page, which closes Welcome as well.
TEST_F(PageChainTest, WelcomeNextOpensTheCustomerPageAndBackReturns)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    int customerRuns = 0;
    script.steps[IDD_WELCOME] = [](CDialog& welcome) {
        Click(welcome, IDC_NEXT);
        EXPECT_TRUE(welcome.IsWindowVisible());
        Click(welcome, IDC_NEXT);
    };
    script.steps[IDD_CUSTOMER_INFO] = [&customerRuns](CDialog& page) {
        if (++customerRuns == 1) {
            page.SetDlgItemText(IDC_FIRST_NAME, u" Beth ");
            Click(page, IDC_BACK);
            return;
        }
        // A new page object: what was typed comes back through the agent.
        EXPECT_EQ(page.GetDlgItemText(IDC_FIRST_NAME), u"Beth");
        Click(page, IDCANCEL);
    };
    EXPECT_EQ(RunPage<CWelcomeDlg>(), IDCANCEL);
    EXPECT_EQ(customerRuns, 2);
    EXPECT_EQ(Stored(u"firstName"), u"Beth");
}

TEST_F(PageChainTest, BackFromContactShowsTheTrimmedCustomerValues)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    script.steps[IDD_CONTACT_INFO] = [](CDialog& contact) { Click(contact, IDC_BACK); };
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        page.SetDlgItemText(IDC_LAST_NAME, u"  Carter-Smith\t");
        page.SetDlgItemText(IDC_CITY, u" Dallas");
        // Contact's step answers with Back at once, so this click returns with the same page
        // object still open and its boxes already rewritten with the trimmed text.
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(IDC_LAST_NAME), u"Carter-Smith");
        EXPECT_EQ(page.GetDlgItemText(IDC_CITY), u"Dallas");
        Click(page, IDCANCEL);
    };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 1);
}

TEST_F(PageChainTest, CommentsAreEmptyAfterBackAndNext)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    int contactRuns = 0;
    script.steps[IDD_CONTACT_INFO] = [&contactRuns, this](CDialog& contact) {
        if (++contactRuns == 1) {
            contact.SetDlgItemText(IDC_PHONE, u"555-0100");
            contact.SetDlgItemText(IDC_COMMENTS, u"Please call after five.");
            Click(contact, IDC_BACK);
            return;
        }
        EXPECT_EQ(contact.GetDlgItemText(IDC_COMMENTS), u"");
        EXPECT_EQ(contact.GetDlgItemText(IDC_PHONE), u"555-0100");
        Click(contact, IDCANCEL);
    };
    script.steps[IDD_CUSTOMER_INFO] = [this](CDialog& page) {
        // Contact's first visit leaves by Back, so its stored comment can be read here between the
        // two visits. The second Next opens Contact again, with the phone filled in but the
        // comment box empty.
        Click(page, IDC_NEXT);
        EXPECT_EQ(Stored(u"comment"), u"Please call after five.");
        Click(page, IDC_NEXT);
    };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    EXPECT_EQ(contactRuns, 2);
    EXPECT_EQ(Stored(u"comment"), u"");
}

TEST_F(PageChainTest, RegisterLaterOnContactClosesBothPagesStoringEach)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    script.steps[IDD_CONTACT_INFO] = [](CDialog& contact) {
        contact.SetDlgItemText(IDC_PHONE, u"555-0100");
        Click(contact, IDCANCEL);
    };
    script.steps[IDD_CUSTOMER_INFO] = [this](CDialog& page) {
        // Drops the calls made while the customer page loaded, so that the expected list starts at
        // Next.
        agent.ClearCalls();
        Click(page, IDC_NEXT);
    };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    const std::vector<std::string> expected = {
        "SetCustomer",  "SaveCustomer",  // Customer's Next
        "LoadCustomer", "GetCustomer",   // Contact opens
        "SetCustomer",  "SaveCustomer",  // Contact's window goes
        "SetCustomer",  "SaveCustomer",  // Customer's window goes
    };
    EXPECT_EQ(agent.CallNames(), expected);
    // Customer stores last, after Contact, so this also shows that its write leaves the phone
    // alone.
    EXPECT_EQ(Stored(u"phone"), u"555-0100");
}

TEST_F(PageChainTest, ContactNextOpensTheApplicationPage)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    script.steps[IDD_CONTACT_INFO] = [](CDialog& contact) {
        contact.SetDlgItemText(IDC_PHONE, u"555-0100");
        Click(contact, IDC_NEXT);
    };
    // Replaces the fixture's step, which would go straight back to Contact.
    script.steps[IDD_APPLICATION_REG] = [](CDialog& page) { Click(page, IDCANCEL); };
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) { Click(page, IDC_NEXT); };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    EXPECT_EQ(script.entered[IDD_APPLICATION_REG], 1);
}

// Writes both pages, filled in, as <template id>.png for a person to look at.
TEST_F(PageChainTest, FilledPagesBecomePngs)
{
    const std::filesystem::path folder = KESTRIN_PAGES_DIR;
    agent.customer = CRecordingAgent::CompleteCustomer();
    // Set replaces an entry of that name or appends one. The emplace_back calls below append
    // without looking, so they rely on the record not holding those names yet.
    Set(agent.customer, u"company", u"Kestrin Test Laboratories of North America, Incorporated");  // 56
    agent.customer.emplace_back(u"phone", u"+1 512 555 0100");
    agent.customer.emplace_back(u"fax", u"+1 512 555 0101");
    agent.customer.emplace_back(u"eMail", u"ann.carter@example.com");
    const auto render = [&folder](CDialog& dialog) {
        EXPECT_TRUE(ui::RenderToFolder(dialog, folder)) << dialog.GetTemplateId();
    };
    script.steps[IDD_CONTACT_INFO] = [&render](CDialog& contact) {
        contact.SetDlgItemText(IDC_COMMENTS, u"Bought at the Austin store.\nPlease send the manual for the X200.");
        render(contact);
        Click(contact, IDCANCEL);
    };
    script.steps[IDD_CUSTOMER_INFO] = [&render](CDialog& page) {
        // Rendering has to come before Next, because that click returns only after Contact's
        // Cancel has closed this page too.
        render(page);
        Click(page, IDC_NEXT);
    };
    RunPage<CCustomerInfoDlg>();
    for (unsigned id : {IDD_CUSTOMER_INFO, IDD_CONTACT_INFO})
        EXPECT_TRUE(std::filesystem::exists(folder / (std::to_string(id) + ".png"))) << id;
}

}  // namespace
