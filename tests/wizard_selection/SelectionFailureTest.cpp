/*
 * Runs the application page and the device page against an agent that refuses to load or to save
 * the list, and checks the messages, the result and whether the wizard moves on. Both tests run
 * once per row of kPages, which names the dialog, its list, the following page and the agent calls
 * to refuse. The fixture answers message dialogs itself and collects their texts, which the tests
 * compare after the page has closed.
 */
#include "SelectionTestSupport.h"

#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "tests/support/RecordingRoutes.h"
#include "wizard/ApplicationRegDlg.h"
#include "wizard/DeviceRegDlg.h"

#include <string>
#include <vector>

namespace {

constexpr char16_t kReadFailed[] =
    u"The stored registration data cannot be read, so the registration cannot be sent now.\n\nChoose Back to try "
    u"again, or Register Later.";
constexpr char16_t kMarkFailed[] =
    u"The registration was sent, but it could not be noted as done: the same products may be offered for "
    u"registration again.";

struct SelectionPage {
    const char* name;
    unsigned id;
    int list;
    unsigned next;  // the page Next opens
    const char* load;
    const char* save;
};

void PrintTo(const SelectionPage& page, std::ostream* out)
{
    *out << page.name;
}

const SelectionPage kPages[] = {
    {"Applications", IDD_APPLICATION_REG, IDC_APPLICATION_LIST, IDD_DEVICE_REG, "LoadApplications", "SaveApplications"},
    {"Devices", IDD_DEVICE_REG, IDC_DEVICE_LIST, IDD_COMPLETE_REG, "LoadDevices", "SaveDevices"},
};

class SelectionFailureTest : public WizardPageTest, public testing::WithParamInterface<SelectionPage> {
protected:
    SelectionFailureTest()
    {
        agent.applications = {Application(u"Monitor", u"5", u"1", u"No")};
        agent.devices = {Device(u"Unit", u"1000", u"QS123", u"No")};
        script.steps[IDD_MESSAGE] = [this](CDialog& dialog) {
            messages.push_back(dialog.GetDlgItemText(IDC_MESSAGE_TEXT));
            Click(dialog, IDOK);
        };
        script.optional.insert(IDD_MESSAGE);
        routes.print.available = 1;
    }

    int RunSelectionPage(const std::function<void(CDialog&)>& act)
    {
        // RunPage needs the page class at compile time, so the dialog ID picks it here; an ID
        // other than IDD_APPLICATION_REG runs the device page.
        return GetParam().id == IDD_APPLICATION_REG ? RunPage<CApplicationRegDlg>(IDD_APPLICATION_REG, act)
                                                    : RunPage<CDeviceRegDlg>(IDD_DEVICE_REG, act);
    }

    RecordingRoutes routes;
    std::vector<std::u16string> messages;
};

// A list the agent cannot read says so in the list itself and in a message, and
// Next does not lead to a registration without the items.
TEST_P(SelectionFailureTest, AListThatCannotBeReadSaysSoAndGoesNoFurther)
{
    const SelectionPage& p = GetParam();
    agent.refusing = {p.load};
    RunSelectionPage([&](CDialog& page) {
        EXPECT_EQ(Entries(CCheckListBox(page.GetDlgItem(p.list))),
                  (std::vector<ListEntry>{{u"(This list cannot be read.)", -1, BST_UNCHECKED, FALSE}}));
        Click(page, IDC_SELECT_ALL);
        // Drops the calls made so far, so that the check below sees just what Next causes.
        agent.ClearCalls();
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_FALSE(page.IsEnding());
        // The streamed text is evaluated only when the check fails, and then Calls() has a front
        // element.
        EXPECT_TRUE(agent.Calls().empty()) << "nothing stored: " << agent.Calls().front();
        Click(page, IDCANCEL);
    });
    EXPECT_EQ(messages, (std::vector<std::u16string>{kReadFailed, kReadFailed}));
    EXPECT_EQ(script.entered[p.next], 0);
}

// The registration went out, but the agent did not keep the registered state:
// the user hears it once, and the wizard still ends as completed.
TEST_P(SelectionFailureTest, ARegisteredStateThatCannotBeKeptIsTold)
{
    const SelectionPage& p = GetParam();
    agent.refusing = {p.save};
    // The following page ends at once with IDOK, the result that the page under test is expected
    // to return as well.
    script.steps[p.next] = [](CDialog& next) { next.EndDialog(IDOK); };
    const int result = RunSelectionPage([&](CDialog& page) {
        // Ticks the fixture's single item, so that there is something to register.
        CCheckListBox(page.GetDlgItem(p.list)).ToggleByUser(0);
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsEnding());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(messages, std::vector<std::u16string>{kMarkFailed});
}

// The row's name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(BothLists, SelectionFailureTest, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
