/*
 * Opens the application page over a recording agent and checks the list it shows and the agent
 * calls it makes. A test fills agent.applications and hands Run a function that works on the open
 * page and then ends it. List rows are sorted by text, while the agent knows applications by their
 * position in its vector, so the tests compare both numbers. ClearCalls is placed just before the
 * action under test, so that the calls from loading don't mix with those of the action.
 */
#include "SelectionTestSupport.h"

#include "platform/text/Text.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "wizard/ApplicationRegDlg.h"

#include <chrono>
#include <iostream>

namespace {

CCheckListBox ApplicationList(const CDialog& page)
{
    return CCheckListBox(page.GetDlgItem(IDC_APPLICATION_LIST));
}

class ApplicationPageTest : public WizardPageTest {
protected:
    // `act` has to end the page itself, by EndDialog or by a click that closes it. The result is
    // the code the page ended with, such as IDC_BACK.
    int Run(const std::function<void(CDialog&)>& act) { return RunPage<CApplicationRegDlg>(IDD_APPLICATION_REG, act); }
};

TEST_F(ApplicationPageTest, EntriesAreSortedByTextAndStoreToTheirOwnAgentIndex)
{
    agent.applications = {Application(u"Zeta", u"1", u"0", u"No"), Application(u"Alpha", u"2", u"3", u""),
                          Application(u"Monitor", u"5", u"1", u"Pending")};
    Run([&](CDialog& page) {
        // The second member of each entry is the position in agent.applications: Alpha is row 0
        // but agent index 1. "Pending" gives a checked box, "No" and an empty value an unchecked
        // one, and all three stay enabled.
        EXPECT_EQ(Entries(ApplicationList(page)), (std::vector<ListEntry>{{u"Alpha 2.3", 1, BST_UNCHECKED, TRUE},
                                                                          {u"Monitor 5.1", 2, BST_CHECKED, TRUE},
                                                                          {u"Zeta 1.0", 0, BST_UNCHECKED, TRUE}}));
        // Leaves an unsaved change on Alpha, so that closing the page has something it could
        // wrongly store.
        ApplicationList(page).ToggleByUser(0);
        agent.ClearCalls();
        page.EndDialog(IDCANCEL);
    });

    EXPECT_EQ(agent.Calls(), std::vector<std::string>{}) << "Register Later stores nothing";
}

TEST_F(ApplicationPageTest, LoadsWithTheFourPropertiesInOrder)
{
    agent.applications = {Application(u"Monitor", u"5", u"1", u"No")};
    Run([](CDialog& page) { page.EndDialog(IDCANCEL); });
    // The property names are part of the recorded call, so a different order or an extra property
    // fails here.
    EXPECT_EQ(agent.Calls(), (std::vector<std::string>{"LoadApplications()", "GetApplicationCount()",
                                                       "GetApplication(0: ID, majorRev, minorRev, registered)"}));
}

TEST_F(ApplicationPageTest, RegisteredEntriesAreGreyedAndHiddenWhenTheBoxIsUnchecked)
{
    agent.applications = {Application(u"Monitor", u"5", u"1", u"Yes"), Application(u"Tools", u"1", u"2", u"No")};
    Run([&](CDialog& page) {
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_DISPLAY_REGISTERED), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Entries(ApplicationList(page)), (std::vector<ListEntry>{{u"Monitor 5.1", 0, BST_CHECKED, FALSE},
                                                                          {u"Tools 1.2", 1, BST_UNCHECKED, TRUE}}));
        // Row 0 is Monitor, whose "Yes" makes it checked and disabled; the user's toggle must
        // leave it checked.
        ApplicationList(page).ToggleByUser(0);
        EXPECT_EQ(ApplicationList(page).GetCheck(0), BST_CHECKED) << "a registered entry cannot be toggled";

        Click(page, IDC_DISPLAY_REGISTERED);
        // With Monitor hidden, Tools moves up to row 0 but keeps agent index 1. Storing by row
        // number instead of by this index would write to the wrong application.
        EXPECT_EQ(Entries(ApplicationList(page)), (std::vector<ListEntry>{{u"Tools 1.2", 1, BST_UNCHECKED, TRUE}}));
        Click(page, IDC_DISPLAY_REGISTERED);
        EXPECT_EQ(ApplicationList(page).GetCount(), 2);
        page.EndDialog(IDCANCEL);
    });
}

TEST_F(ApplicationPageTest, SelectAllAndResetLeaveDisabledEntriesAlone)
{
    agent.applications = {Application(u"A", u"1", u"0", u"Yes"), Application(u"B", u"1", u"0", u"No"),
                          Application(u"C", u"1", u"0", u"Pending")};
    Run([&](CDialog& page) {
        CCheckListBox list = ApplicationList(page);
        Click(page, IDC_SELECT_ALL);
        EXPECT_EQ(Entries(list), (std::vector<ListEntry>{{u"A 1.0", 0, BST_CHECKED, FALSE},
                                                         {u"B 1.0", 1, BST_CHECKED, TRUE},
                                                         {u"C 1.0", 2, BST_CHECKED, TRUE}}));
        // Reset clears the enabled rows rather than restoring what was loaded: C came in as
        // "Pending" and ends unchecked. A is registered and keeps its check through both buttons.
        Click(page, IDC_RESET);
        EXPECT_EQ(Entries(list), (std::vector<ListEntry>{{u"A 1.0", 0, BST_CHECKED, FALSE},
                                                         {u"B 1.0", 1, BST_UNCHECKED, TRUE},
                                                         {u"C 1.0", 2, BST_UNCHECKED, TRUE}}));
        page.EndDialog(IDCANCEL);
    });
}

TEST_F(ApplicationPageTest, TheDisplayBoxReloadsAndDropsUnsavedChanges)
{
    agent.applications = {Application(u"Monitor", u"5", u"1", u"Pending")};
    Run([&](CDialog& page) {
        ApplicationList(page).ToggleByUser(0);
        EXPECT_EQ(ApplicationList(page).GetCheck(0), BST_UNCHECKED);
        // The click refills the list from the agent, where the value is still "Pending", so the
        // check removed above comes back. The entry stays listed because only registered ones are
        // hidden.
        Click(page, IDC_DISPLAY_REGISTERED);
        EXPECT_EQ(ApplicationList(page).GetCheck(0), BST_CHECKED);
        page.EndDialog(IDCANCEL);
    });
    // The same three calls appear twice, once for opening and once for the click; no store stands
    // between them.
    EXPECT_EQ(agent.CallNames(),
              (std::vector<std::string>{"LoadApplications", "GetApplicationCount", "GetApplication", "LoadApplications",
                                        "GetApplicationCount", "GetApplication"}));
}

TEST_F(ApplicationPageTest, MissingPropertiesGiveAnEmptyUncheckedEnabledEntry)
{
    agent.applications = {{}};
    Run([&](CDialog& page) {
        // The text is the ID, a blank, the major revision, a dot and the minor revision. With all
        // three values missing, the blank and the dot remain.
        EXPECT_EQ(Entries(ApplicationList(page)), (std::vector<ListEntry>{{u" .", 0, BST_UNCHECKED, TRUE}}));
        page.EndDialog(IDCANCEL);
    });
}

TEST_F(ApplicationPageTest, BackStoresNothing)
{
    agent.applications = {Application(u"Monitor", u"5", u"1", u"No")};
    const int result = Run([&](CDialog& page) {
        // The toggle gives Back an unsaved change; without it, an empty call list would prove
        // little.
        ApplicationList(page).ToggleByUser(0);
        agent.ClearCalls();
        Click(page, IDC_BACK);
    });
    EXPECT_EQ(result, IDC_BACK);
    EXPECT_TRUE(agent.Calls().empty());
}

TEST_F(ApplicationPageTest, NextStoresPendingAndNoThenBackShowsThePageAsItWas)
{
    agent.applications = {Application(u"Zeta", u"1", u"0", u"No"), Application(u"Alpha", u"2", u"3", u"No"),
                          Application(u"Old", u"1", u"0", u"Yes")};
    script.steps[IDD_DEVICE_REG] = [&](CDialog& devicePage) {
        // Alters the "registered" value of Alpha, the fourth property of agent index 1, while the
        // device page is open. If the application page read it again after Back, it would no
        // longer find the "Pending" it stored.
        agent.applications[1][3].second = u"changed behind the page";
        devicePage.EndDialog(IDC_BACK);
    };
    Run([&](CDialog& page) {
        // Sorted rows are Alpha (index 1), Old (2) and Zeta (0), so this checks Alpha. Next then
        // stores in row order: index 1 as "Pending", index 0 as "No", and Old is skipped.
        ApplicationList(page).ToggleByUser(0);
        agent.ClearCalls();
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(ApplicationList(page).GetCheck(0), BST_CHECKED) << "Back reads nothing back";
        page.EndDialog(IDCANCEL);
    });
    // Taking begin() + 3 below needs at least three calls. Whatever the device page calls after
    // LoadDevices is left out of the comparison.
    ASSERT_GE(agent.Calls().size(), 3u);
    const std::vector<std::string> calls(agent.Calls().begin(), agent.Calls().begin() + 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetApplication(1: registered=Pending)",
                                               "SetApplication(0: registered=No)", "LoadDevices()"}))
        << "the registered application is never stored";
    EXPECT_EQ(script.entered[IDD_DEVICE_REG], 1);
}

TEST_F(ApplicationPageTest, NoApplicationsStillLeadsToTheDevicePage)
{
    script.steps[IDD_DEVICE_REG] = [](CDialog& devicePage) { devicePage.EndDialog(IDC_BACK); };
    Run([&](CDialog& page) {
        EXPECT_EQ(ApplicationList(page).GetCount(), 0);
        // Both buttons have to cope with a list that has no rows, and Next then has nothing to
        // store.
        Click(page, IDC_SELECT_ALL);
        Click(page, IDC_RESET);
        Click(page, IDC_NEXT);
        page.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(script.entered[IDD_DEVICE_REG], 1);
}

TEST_F(ApplicationPageTest, AThousandEntriesFillInSortOrder)
{
    constexpr int kCount = 1000;
    for (int i = 0; i < kCount; ++i) {
        // 7919 shares no factor with 1000, so the products modulo 1000 give every number from 0 to
        // 999 once, in mixed order: i = 1 gives 919, i = 2 gives 838. The fixed width of four
        // digits makes text order equal to number order.
        const std::u16string id = u"App" + FormatDecimal((i * 7919) % kCount, 4);
        agent.applications.push_back(Application(id.c_str(), u"1", u"0", i % 3 == 0 ? u"Yes" : u"No"));
    }
    Run([&](CDialog& page) {
        CCheckListBox list = ApplicationList(page);
        Click(page, IDC_DISPLAY_REGISTERED);
        // Every third application from i = 0 is registered, which is 1000 / 3 rounded up: (1000 +
        // 2) / 3 = 334. Hiding them leaves 666.
        ASSERT_EQ(list.GetCount(), kCount - (kCount + 2) / 3);
        // Times the second click, which shows the registered entries again and so fills all 1000
        // rows. The time is printed only; no limit is checked.
        const auto start = std::chrono::steady_clock::now();
        Click(page, IDC_DISPLAY_REGISTERED);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        std::cout << "[ measure  ] filling " << kCount
                  << " entries: " << std::chrono::duration<double, std::milli>(elapsed).count() << " ms\n";

        ASSERT_EQ(list.GetCount(), kCount);
        for (int entry = 0; entry < kCount; ++entry) {
            ASSERT_EQ(list.GetText(entry), u"App" + FormatDecimal(entry, 4) + u" 1.0");
            // The row's item data must lead back to its own record: row 919 shows App0919 and
            // holds index 1.
            const auto index = static_cast<std::size_t>(list.GetItemData(entry));
            ASSERT_EQ(CRecordingAgent::Value(agent.applications[index], u"ID"), u"App" + FormatDecimal(entry, 4));
        }
        page.EndDialog(IDCANCEL);
    });
}

}  // namespace
