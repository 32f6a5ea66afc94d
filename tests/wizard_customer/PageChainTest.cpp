#include "tests/wizard_customer/PageFixture.h"

#include "platform/ui/Render.h"
#include "wizard/CustomerInfoDlg.h"
#include "wizard/WelcomeDlg.h"

#include <filesystem>
#include <string>

namespace {

using PageChainTest = PageTest;

constexpr unsigned kWelcomePage = 102;

void Click(CDialog& dialog, int id)
{
    CButton(dialog.GetDlgItem(id)).Click();
}

TEST_F(PageChainTest, WelcomeNextOpensTheCustomerPageAndBackReturns)
{
    agent.customer = CompleteCustomer();
    int customerRuns = 0;
    script.steps[kWelcomePage] = [](CDialog& welcome) {
        Click(welcome, kNext);
        EXPECT_TRUE(welcome.IsWindowVisible());
        Click(welcome, kNext);
    };
    script.steps[kCustomerPage] = [&customerRuns](CDialog& page) {
        if (++customerRuns == 1) {
            page.SetDlgItemText(kFirstName, u" Beth ");
            Click(page, kBack);
            return;
        }
        // A new page object: what was typed comes back through the agent.
        EXPECT_EQ(page.GetDlgItemText(kFirstName), u"Beth");
        Click(page, kRegisterLater);
    };
    CWelcomeDlg welcome;
    EXPECT_EQ(welcome.DoModal(), IDCANCEL);
    EXPECT_EQ(customerRuns, 2);
    EXPECT_EQ(Stored(u"firstName"), u"Beth");
}

TEST_F(PageChainTest, BackFromContactShowsTheTrimmedCustomerValues)
{
    agent.customer = CompleteCustomer();
    script.steps[kContactPage] = [](CDialog& contact) { Click(contact, kBack); };
    script.steps[kCustomerPage] = [](CDialog& page) {
        page.SetDlgItemText(kLastName, u"  Carter-Smith\t");
        page.SetDlgItemText(kCity, u" Dallas");
        Click(page, kNext);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(kLastName), u"Carter-Smith");
        EXPECT_EQ(page.GetDlgItemText(kCity), u"Dallas");
        Click(page, kRegisterLater);
    };
    CCustomerInfoDlg page;
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    EXPECT_EQ(script.entered[kContactPage], 1);
}

TEST_F(PageChainTest, CommentsAreEmptyAfterBackAndNext)
{
    agent.customer = CompleteCustomer();
    int contactRuns = 0;
    script.steps[kContactPage] = [&contactRuns, this](CDialog& contact) {
        if (++contactRuns == 1) {
            contact.SetDlgItemText(kPhone, u"555-0100");
            contact.SetDlgItemText(kComments, u"Please call after five.");
            Click(contact, kBack);
            return;
        }
        EXPECT_EQ(contact.GetDlgItemText(kComments), u"");
        EXPECT_EQ(contact.GetDlgItemText(kPhone), u"555-0100");
        Click(contact, kRegisterLater);
    };
    script.steps[kCustomerPage] = [this](CDialog& page) {
        Click(page, kNext);
        EXPECT_EQ(Stored(u"comment"), u"Please call after five.");
        Click(page, kNext);
    };
    CCustomerInfoDlg page;
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    EXPECT_EQ(contactRuns, 2);
    EXPECT_EQ(Stored(u"comment"), u"");
}

TEST_F(PageChainTest, RegisterLaterOnContactClosesBothPagesStoringEach)
{
    agent.customer = CompleteCustomer();
    script.steps[kContactPage] = [](CDialog& contact) {
        contact.SetDlgItemText(kPhone, u"555-0100");
        Click(contact, kRegisterLater);
    };
    script.steps[kCustomerPage] = [this](CDialog& page) {
        agent.ClearCalls();
        Click(page, kNext);
    };
    CCustomerInfoDlg page;
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    const std::vector<std::string> expected = {
        "SetCustomer", "SaveCustomer",                  // Customer's Next
        "LoadCustomer", "GetCustomer",                  // Contact opens
        "SetCustomer", "SaveCustomer",                  // Contact's window goes
        "SetCustomer", "SaveCustomer",                  // Customer's window goes
    };
    EXPECT_EQ(agent.CallNames(), expected);
    EXPECT_EQ(Stored(u"phone"), u"555-0100");
}

TEST_F(PageChainTest, ContactNextOpensTheApplicationPage)
{
    agent.customer = CompleteCustomer();
    script.steps[kContactPage] = [](CDialog& contact) {
        contact.SetDlgItemText(kPhone, u"555-0100");
        Click(contact, kNext);
    };
    script.steps[kApplicationPage] = [](CDialog& page) { Click(page, kRegisterLater); };
    script.steps[kCustomerPage] = [](CDialog& page) { Click(page, kNext); };
    CCustomerInfoDlg page;
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    EXPECT_EQ(script.entered[kApplicationPage], 1);
}

// Writes both pages, filled in, as <template id>.png for a person to look at.
TEST_F(PageChainTest, FilledPagesBecomePngs)
{
    const std::filesystem::path folder = KESTRIN_PAGES_DIR;
    std::filesystem::create_directories(folder);
    agent.customer = CompleteCustomer();
    Set(agent.customer, u"company", u"Kestrin Test Laboratories of North America, Incorporated");  // 56
    agent.customer.emplace_back(u"phone", u"+1 512 555 0100");
    agent.customer.emplace_back(u"fax", u"+1 512 555 0101");
    agent.customer.emplace_back(u"eMail", u"ann.carter@example.com");
    const auto render = [&folder](CDialog& dialog) {
        const std::string path = (folder / (std::to_string(dialog.GetTemplateId()) + ".png")).string();
        EXPECT_TRUE(ui::RenderToPng(dialog, path)) << path;
    };
    script.steps[kContactPage] = [&render](CDialog& contact) {
        contact.SetDlgItemText(kComments, u"Bought at the Austin store.\nPlease send the manual for the X200.");
        render(contact);
        Click(contact, kRegisterLater);
    };
    script.steps[kCustomerPage] = [&render](CDialog& page) {
        render(page);
        Click(page, kNext);
    };
    CCustomerInfoDlg page;
    page.DoModal();
    for (unsigned id : {kCustomerPage, kContactPage})
        EXPECT_TRUE(std::filesystem::exists(folder / (std::to_string(id) + ".png"))) << id;
}

}  // namespace
