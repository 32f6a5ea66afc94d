/*
 * Checks the device page, first opened alone and then as the middle of the chain from the
 * application page to the completion page. The single-page tests script the manual device dialog
 * and the message box that the page opens on top of itself. The chain tests let each page's Next
 * open the following one, so the result of the completion page travels back through the device
 * page to the application page. Agent calls are cleared at chosen points to show which step
 * stores, which saves, and in what order.
 */
#include "SelectionTestSupport.h"

#include "res/Resource.h"
#include "res/StringTable.h"
#include "tests/support/DialogInput.h"
#include "tests/support/RecordingRoutes.h"
#include "wizard/ApplicationRegDlg.h"
#include "wizard/DeviceRegDlg.h"

namespace {

CCheckListBox DeviceList(const CDialog& page)
{
    return CCheckListBox(page.GetDlgItem(IDC_DEVICE_LIST));
}

class DevicePageTest : public WizardPageTest {
protected:
    // The sorted list puts Camera (agent index 1, registered) in row 0 and Unit (agent index 0) in
    // row 1, so ToggleByUser(1) acts on Unit as long as nothing is added.
    DevicePageTest()
    {
        agent.devices = {Device(u"Unit", u"1000", u"QS123", u"No"), Device(u"Camera", u"NC-1080P", u"C7", u"Yes")};
    }

    int Run(const std::function<void(CDialog&)>& act) { return RunPage<CDeviceRegDlg>(IDD_DEVICE_REG, act); }
};

TEST_F(DevicePageTest, ShowsMakeModelAndIdWithTheSharedRules)
{
    Run([&](CDialog& page) {
        EXPECT_EQ(Entries(DeviceList(page)), (std::vector<ListEntry>{{u"Camera NC-1080P (C7)", 1, BST_CHECKED, FALSE},
                                                                     {u"Unit 1000 (QS123)", 0, BST_UNCHECKED, TRUE}}));
        Click(page, IDC_DISPLAY_REGISTERED);
        EXPECT_EQ(Entries(DeviceList(page)), (std::vector<ListEntry>{{u"Unit 1000 (QS123)", 0, BST_UNCHECKED, TRUE}}));
        page.EndDialog(IDCANCEL);
    });
    // Loading and counting come first, so the third call is the first device read.
    EXPECT_EQ(agent.Calls()[2], "GetDevice(0: make, model, ID, registered)");
}

TEST_F(DevicePageTest, AnAcceptedDeviceIsStoredAtTheCountAndListedPending)
{
    script.steps[IDD_MANUAL_DEVICE] = [](CDialog& dialog) {
        EnterManualDevice(dialog, u"Label Printer", u" LP-620 ", u"SN9");
        Click(dialog, IDOK);
    };
    // Answers the notice that Next brings up further down; its OK leaves the device page open.
    script.steps[IDD_MESSAGE] = [](CDialog& notice) { Click(notice, IDOK); };
    Run([&](CDialog& page) {
        agent.ClearCalls();
        Click(page, IDC_ADD_DEVICE);
        // The agent holds two devices, at 0 and 1, so the count of 2 is the index the new one is
        // stored under. The blanks around LP-620 are gone by then, and the date is the dialog's
        // default, today.
        EXPECT_EQ(agent.Calls(),
                  (std::vector<std::string>{
                      "AddDevice(SN9: make=Label Printer, model=LP-620, purchaseDate=03/15/2024)", "GetDeviceCount()",
                      "SetDevice(2: make=Label Printer, model=LP-620, purchaseDate=03/15/2024, ID=SN9, "
                      "registered=Pending)"}));
        EXPECT_EQ(Entries(DeviceList(page)),
                  (std::vector<ListEntry>{{u"Camera NC-1080P (C7)", 1, BST_CHECKED, FALSE},
                                          {u"Label Printer LP-620 (SN9)", 2, BST_CHECKED, TRUE},
                                          {u"Unit 1000 (QS123)", 0, BST_UNCHECKED, TRUE}}));

        // Unchecked again and Next: the added device is stored as "No" under its index.
        DeviceList(page).ToggleByUser(1);
        // Row 1 is now Label Printer, which sorts between Camera and Unit. Next stores in row
        // order, hence index 2 before index 0 in the final check, and Camera gets no call because
        // it is registered.
        agent.ClearCalls();
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible()) << "the notice's OK returns to this page";
        page.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(agent.Calls(), (std::vector<std::string>{"SetDevice(2: registered=No)", "SetDevice(0: registered=No)"}));
}

TEST_F(DevicePageTest, ARefusedDeviceShowsMessage122AndAddsNothing)
{
    // A result of 0 makes the agent refuse the device. The page must then stop after AddDevice:
    // neither GetDeviceCount nor SetDevice may follow.
    agent.addDeviceResult = 0;
    std::u16string message;
    script.steps[IDD_MANUAL_DEVICE] = [](CDialog& dialog) {
        EnterManualDevice(dialog, u"Data Logger", u"DL-8", u"QS123");
        Click(dialog, IDOK);
    };
    script.steps[IDD_MESSAGE] = [&](CDialog& box) {
        message = box.GetDlgItemText(IDC_MESSAGE_TEXT);
        Click(box, IDOK);
    };
    Run([&](CDialog& page) {
        const auto before = Entries(DeviceList(page));
        agent.ClearCalls();
        Click(page, IDC_ADD_DEVICE);
        EXPECT_EQ(Entries(DeviceList(page)), before);
        page.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(message, LoadResourceString(IDS_ADD_DEVICE_FAILED));
    EXPECT_EQ(agent.Calls(),
              (std::vector<std::string>{"AddDevice(QS123: make=Data Logger, model=DL-8, purchaseDate=03/15/2024)"}));
}

TEST_F(DevicePageTest, ACancelledManualDialogChangesNothing)
{
    script.steps[IDD_MANUAL_DEVICE] = [](CDialog& dialog) {
        // All fields are filled in, so that Cancel alone is what keeps the device from being
        // added.
        EnterManualDevice(dialog, u"Data Logger", u"DL-8", u"SN1");
        Click(dialog, IDCANCEL);
    };
    Run([&](CDialog& page) {
        agent.ClearCalls();
        Click(page, IDC_ADD_DEVICE);
        EXPECT_EQ(DeviceList(page).GetCount(), 2);
        page.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(agent.Calls().empty());
    EXPECT_EQ(script.entered[IDD_MESSAGE], 0);
}

// Registers the steps of the first two pages; a test adds only the completion page's step and
// opens the application page. Neither step closes its page, since the completion page's OK or
// Cancel closes both.
class ChainTest : public DevicePageTest {
protected:
    ChainTest()
    {
        routes.print.available = 1;
        agent.applications = {Application(u"Monitor", u"5", u"1", u"No"), Application(u"Tools", u"1", u"2", u"No")};
        script.steps[IDD_APPLICATION_REG] = [this](CDialog& page) {
            Click(page, IDC_SELECT_ALL);
            Click(page, IDC_NEXT);
        };
        script.steps[IDD_DEVICE_REG] = [this](CDialog& page) {
            DeviceList(page).ToggleByUser(1);
            // Drops the "Pending" writes of the application page and the loading of the devices,
            // so that the next call recorded is the device page's own store.
            agent.ClearCalls();
            Click(page, IDC_NEXT);
        };
    }

    RecordingRoutes routes;
};

TEST_F(ChainTest, CompletionSavesTheDevicesBeforeTheApplications)
{
    // The completion page ends with OK once a route has succeeded.
    script.steps[IDD_COMPLETE_REG] = [this](CDialog& completionPage) {
        // Drops the "Pending" store made by the device page's Next, leaving just what OK sets off.
        agent.ClearCalls();
        completionPage.EndDialog(IDOK);
    };
    CApplicationRegDlg page;
    EXPECT_EQ(page.DoModal(), IDOK);
    // The device page is the inner dialog, so it finishes first: its devices become "Yes" and are
    // saved before the application page does the same. Camera was registered already and is not
    // stored again.
    EXPECT_EQ(agent.Calls(), (std::vector<std::string>{"SetDevice(0: registered=Yes)", "SaveDevices()",
                                                       "SetApplication(0: registered=Yes)",
                                                       "SetApplication(1: registered=Yes)", "SaveApplications()"}));
}

TEST_F(ChainTest, RegisterLaterLeavesTheChoicesPendingAndUnsaved)
{
    script.steps[IDD_COMPLETE_REG] = [](CDialog& completionPage) { completionPage.EndDialog(IDCANCEL); };
    CApplicationRegDlg page;
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    // The one call left is from the device page's Next; Cancel adds neither a "Yes" nor a save.
    EXPECT_EQ(agent.Calls(), std::vector<std::string>{"SetDevice(0: registered=Pending)"}) << "nothing saved";
    EXPECT_EQ(CRecordingAgent::Value(agent.applications[0], u"registered"), u"Pending");
    EXPECT_EQ(CRecordingAgent::Value(agent.applications[1], u"registered"), u"Pending");
    EXPECT_EQ(CRecordingAgent::Value(agent.devices[0], u"registered"), u"Pending");
    EXPECT_EQ(CRecordingAgent::Value(agent.devices[1], u"registered"), u"Yes");
}

}  // namespace
