#include "PageFixture.h"

#include "platform/ui/UserInput.h"
#include "wizard/ContactInfoDlg.h"
#include "wizard/CustomerInfoDlg.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char16_t kStoreFailed[] =
    u"What you entered could not be stored, so the registration was not sent.\n\nPlease try again, or choose "
    u"Register Later.";
constexpr char16_t kReadFailed[] =
    u"The stored registration data cannot be read, so the registration cannot be sent now.\n\nChoose Back to try "
    u"again, or Register Later.";

struct FailureCase {
    const char* name;
    unsigned page;  // IDD_CUSTOMER_INFO or IDD_CONTACT_INFO
    const char* refused;
    // The messages: on opening, on Next, on Register Later (which closes the page).
    std::vector<std::u16string> told;
    // Whether the page hands its values to the agent at all.
    bool stores;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class DataPageFailureTest : public PageTest, public testing::WithParamInterface<FailureCase> {};

// Next never goes on with values the agent did not take, the page stays with
// what was typed, and the user hears once why; a page whose values could not be
// read says so and stores nothing over them.
TEST_P(DataPageFailureTest, TellsOnceAndStaysWithWhatWasTyped)
{
    const FailureCase& c = GetParam();
    agent.customer = CRecordingAgent::CompleteCustomer();
    Set(agent.customer, u"phone", u"555-0100");
    agent.refusing = {c.refused};
    AcknowledgeMessages();
    const int typedInto = c.page == IDD_CUSTOMER_INFO ? IDC_COMPANY : IDC_FAX;
    script.steps[c.page] = [&](CDialog& page) {
        ui::TypeText(page.GetDlgItem(typedInto), u"typed");
        const std::u16string typed = page.GetDlgItemText(typedInto);
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible()) << "the page stays";
        EXPECT_FALSE(page.IsEnding());
        EXPECT_EQ(page.GetDlgItemText(typedInto), typed);
        Click(page, IDCANCEL);
    };
    if (c.page == IDD_CUSTOMER_INFO) {
        CCustomerInfoDlg page;
        EXPECT_EQ(page.DoModal(), IDCANCEL);
    } else {
        CContactInfoDlg page;
        EXPECT_EQ(page.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(messages, c.told);
    EXPECT_EQ(script.entered[IDD_CONTACT_INFO] + script.entered[IDD_APPLICATION_REG],
              static_cast<int>(c.page == IDD_CONTACT_INFO))
        << "the next page never opened";
    const std::vector<std::string> names = agent.CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "SetCustomer") > 0, c.stores);
}

INSTANTIATE_TEST_SUITE_P(
    AgentFailures, DataPageFailureTest,
    testing::Values(
        FailureCase{"CustomerSaveRefused", IDD_CUSTOMER_INFO, "SaveCustomer", {kStoreFailed}, true},
        FailureCase{"CustomerSetRefused", IDD_CUSTOMER_INFO, "SetCustomer", {kStoreFailed}, true},
        FailureCase{"CustomerUnreadable", IDD_CUSTOMER_INFO, "LoadCustomer", {kReadFailed, kReadFailed}, false},
        FailureCase{"ContactSaveRefused", IDD_CONTACT_INFO, "SaveCustomer", {kStoreFailed}, true},
        FailureCase{"ContactUnreadable", IDD_CONTACT_INFO, "GetCustomer", {kReadFailed, kReadFailed}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that closes (Register Later) after the first failure was told says nothing more;
// a save that works again makes the next failure worth telling.
TEST_F(PageTest, AFailureOnClosingIsToldUnlessAlreadyTold)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    AcknowledgeMessages();
    script.steps[IDD_CUSTOMER_INFO] = [&](CDialog& page) {
        Click(page, IDC_NEXT);  // stored: the Contact page goes back
        agent.refusing = {"SaveCustomer"};
        Click(page, IDCANCEL);
    };
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) { Click(page, IDC_BACK); };
    CCustomerInfoDlg page;
    page.DoModal();
    EXPECT_EQ(messages, std::vector<std::u16string>{u"What you entered could not be stored."});
}

}  // namespace
