/*
 * Runs the wizard from the Welcome page towards the completion page on a recording agent and
 * recording routes, and checks what reaches the agent and in which order. The pages nest: a click
 * on Next returns only after the page it opened has closed, so a single DoModal covers the whole
 * chain. The fixture supplies a complete customer, two applications and two devices, and
 * ScriptPages must set the page steps before RunWizard plays them. Ticked items are stored as
 * "Pending" on the way and become "Yes" only after a route has succeeded.
 */
#include "data/IRavIrezo.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingAgent.h"
#include "tests/support/RecordingRoutes.h"
#include "wizard/WelcomeDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The whole wizard from the Welcome page on a recording agent: on each page the
// user does what `acts` says, then presses Next, except on the page where the
// test stops (Register Later there).
class WizardChain : public testing::Test {
protected:
    WizardChain()
    {
        // Set before a page is made. The destructor's body clears it before the members are
        // destroyed, so the global never points at a dead agent.
        g_pAgent = &agent;
        agent.customer = {{u"firstName", u"Ann"},   {u"lastName", u"Carter"}, {u"address1", u"1 Main St"},
                          {u"city", u"Austin"},     {u"state", u"TX"},        {u"country", u"UNITED STATES OF AMERICA"},
                          {u"postalCode", u"78701"}};
        agent.applications = {{{u"ID", u"Monitor"}, {u"majorRev", u"5"}, {u"minorRev", u"1"}, {u"registered", u"No"}},
                              {{u"ID", u"Tools"}, {u"majorRev", u"1"}, {u"minorRev", u"2"}, {u"registered", u"No"}}};
        agent.devices = {{{u"make", u"Camera"}, {u"model", u"NC-1080P"}, {u"ID", u"C7"}, {u"registered", u"No"}},
                         {{u"make", u"Unit"}, {u"model", u"1000"}, {u"ID", u"QS123"}, {u"registered", u"No"}}};
        // The fixture switches on the print route alone; a test that sends another way has to make
        // its route available itself.
        routes.print.available = 1;
        script.steps[IDD_THANK_YOU] = [](CDialog& thanks) { Click(thanks, IDOK); };
        script.optional.insert(IDD_THANK_YOU);
        // The spaces are there to be trimmed: the tests expect "Beth" in the agent.
        acts[IDD_CUSTOMER_INFO] = [](CDialog& page) { page.SetDlgItemText(IDC_FIRST_NAME, u" Beth "); };
        acts[IDD_CONTACT_INFO] = [](CDialog& page) { page.SetDlgItemText(IDC_PHONE, u"555-0100"); };
        acts[IDD_APPLICATION_REG] = [](CDialog& page) { Click(page, IDC_SELECT_ALL); };
        // Ticks the first device only, so that a test can tell chosen items from the rest.
        acts[IDD_DEVICE_REG] = [](CDialog& page) { CCheckListBox(page.GetDlgItem(IDC_DEVICE_LIST)).ToggleByUser(0); };
    }
    ~WizardChain() override { g_pAgent = nullptr; }

    // On `stopPage` the user presses Register Later; the completion page, if
    // reached otherwise, gets a click on `route`.
    void ScriptPages(unsigned stopPage, int route = IDC_PRINT)
    {
        // A stopPage of 0 matches no id: each page is then left with Next, and the completion page
        // gets the click on `route`.
        for (const unsigned id :
             {IDD_WELCOME, IDD_CUSTOMER_INFO, IDD_CONTACT_INFO, IDD_APPLICATION_REG, IDD_DEVICE_REG}) {
            script.steps[id] = [this, id, stopPage](CDialog& page) {
                // The Welcome page has no act. The lookup adds an empty function for it, which
                // tests as false.
                if (acts[id])
                    acts[id](page);
                Click(page, id == stopPage ? IDCANCEL : IDC_NEXT);
            };
        }
        script.steps[IDD_COMPLETE_REG] = [stopPage, route](CDialog& page) {
            Click(page, stopPage == IDD_COMPLETE_REG ? IDCANCEL : route);
        };
        // The pages after the one the user leaves from are never reached.
        bool beyondStop = false;
        for (const unsigned id : {IDD_WELCOME, IDD_CUSTOMER_INFO, IDD_CONTACT_INFO, IDD_APPLICATION_REG, IDD_DEVICE_REG,
                                  IDD_COMPLETE_REG}) {
            // Tested before the flag is raised, so the stop page itself still has to be entered.
            // With IDD_CONTACT_INFO, the application, device and completion pages become optional;
            // with 0, none does.
            if (beyondStop)
                script.optional.insert(id);
            beyondStop = beyondStop || id == stopPage;
        }
    }

    static int RunWizard()
    {
        CWelcomeDlg welcome;
        return welcome.DoModal();
    }

    bool Called(const std::string& name) const
    {
        const std::vector<std::string> names = agent.CallNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    std::u16string Registered(const CRecordingAgent::Record& record) const
    {
        return CRecordingAgent::Value(record, u"registered");
    }

    CRecordingAgent agent;
    RecordingRoutes routes;
    ModalScript script;
    std::map<unsigned, std::function<void(CDialog&)>> acts;
};

TEST_F(WizardChain, APrintedRegistrationStoresTheDevicesThenTheApplicationsAsRegistered)
{
    routes.print.result = 1;
    // Drops the calls the pages made on the way, so the log begins with what is stored after the
    // print.
    routes.print.onSend = [this] { agent.ClearCalls(); };
    ScriptPages(0);
    EXPECT_EQ(RunWizard(), IDOK);
    EXPECT_EQ(script.entered[IDD_THANK_YOU], 1);
    const std::vector<std::string>& calls = agent.Calls();
    // An ASSERT, because `begin() + 6` below needs that many entries.
    ASSERT_GE(calls.size(), 6u);
    // Select All ticked both applications but only device 0 was ticked, hence the single "No".
    // Each kind is saved once, after its last item is set.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"SetDevice(0: registered=Yes)", "SetDevice(1: registered=No)", "SaveDevices()",
                                        "SetApplication(0: registered=Yes)", "SetApplication(1: registered=Yes)",
                                        "SaveApplications()"}));
    // Then the Contact and Customer pages store their values as their windows go.
    const std::vector<std::string> names = agent.CallNames();
    EXPECT_EQ(std::vector<std::string>(names.begin() + 6, names.end()),
              (std::vector<std::string>{"SetCustomer", "SaveCustomer", "SetCustomer", "SaveCustomer"}));
    EXPECT_EQ(Registered(agent.devices[0]), u"Yes");
    EXPECT_EQ(Registered(agent.devices[1]), u"No");
    EXPECT_EQ(CRecordingAgent::Value(agent.customer, u"firstName"), u"Beth");
}

TEST_F(WizardChain, AnInternetRegistrationEndsWithoutThanks)
{
    routes.internet.available = 1;
    routes.internet.result = 0;
    ScriptPages(0, IDC_INTERNET);
    EXPECT_EQ(RunWizard(), IDOK);
    EXPECT_EQ(script.entered[IDD_THANK_YOU], 0);
    EXPECT_TRUE(Called("SaveDevices"));
    EXPECT_TRUE(Called("SaveApplications"));
}

TEST_F(WizardChain, BackFromTheCompletionPageShowsTheDevicePageAndNextMakesANewOne)
{
    ScriptPages(0);
    int completionRuns = 0;
    // Has to come after ScriptPages, which would otherwise overwrite this step.
    script.steps[IDD_COMPLETE_REG] = [&completionRuns](CDialog& page) {
        Click(page, ++completionRuns == 1 ? IDC_BACK : IDCANCEL);
    };
    int deviceRuns = 0;
    script.steps[IDD_DEVICE_REG] = [&deviceRuns](CDialog& page) {
        ++deviceRuns;
        // This click returns when the first completion page has gone back, and the next one opens
        // a second. Both happen within one run of the device page, hence one device run but two
        // completion runs.
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible());
        Click(page, IDC_NEXT);
    };
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_EQ(deviceRuns, 1);
    EXPECT_EQ(completionRuns, 2);
    EXPECT_EQ(routes.Count("Print created"), 2);
    EXPECT_EQ(routes.Count("Print deleted"), 2);
}

class RegisterLater : public WizardChain, public testing::WithParamInterface<unsigned> {};

TEST_P(RegisterLater, StoresNothingAsRegisteredAndSavesNoItems)
{
    const unsigned stopPage = GetParam();
    ScriptPages(stopPage);
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_FALSE(Called("SaveApplications"));
    EXPECT_FALSE(Called("SaveDevices"));
    // The log keeps the values of each call, so a "Yes" that was stored and later overwritten
    // would be found too.
    for (const std::string& call : agent.Calls())
        EXPECT_EQ(call.find("registered=Yes"), std::string::npos) << call;
    for (const auto& item : agent.applications)
        EXPECT_NE(Registered(item), u"Yes");
    for (const auto& item : agent.devices)
        EXPECT_NE(Registered(item), u"Yes");
    EXPECT_EQ(routes.Count("Print Send"), 0);

    // What was typed or chosen on the pages reached is in the agent.
    const auto reached = [stopPage](unsigned page) {
        const std::vector<unsigned> order = {IDD_WELCOME,         IDD_CUSTOMER_INFO, IDD_CONTACT_INFO,
                                             IDD_APPLICATION_REG, IDD_DEVICE_REG,    IDD_COMPLETE_REG};
        // A page counts as reached when it stands at or before the stop page. With
        // IDD_CONTACT_INFO (position 2), the customer page (1) is reached and the device page (4)
        // is not.
        return std::find(order.begin(), order.end(), page) <= std::find(order.begin(), order.end(), stopPage);
    };
    // Typed values are stored even when the user leaves by Register Later on that very page,
    // unlike the ticked items below.
    EXPECT_EQ(CRecordingAgent::Value(agent.customer, u"firstName"), reached(IDD_CUSTOMER_INFO) ? u"Beth" : u"Ann");
    EXPECT_EQ(CRecordingAgent::Value(agent.customer, u"phone"), reached(IDD_CONTACT_INFO) ? u"555-0100" : u"");
    // Choices reach the agent, as "Pending", only through a page's Next.
    const bool applicationsStored = reached(IDD_DEVICE_REG);
    // Stopping on the application page itself leaves its ticks unstored, so what counts is whether
    // the page after it was reached.
    EXPECT_EQ(Registered(agent.applications[1]), applicationsStored ? u"Pending" : u"No");
    const bool devicesStored = reached(IDD_COMPLETE_REG);
    EXPECT_EQ(Registered(agent.devices[0]), devicesStored ? u"Pending" : u"No");
}

INSTANTIATE_TEST_SUITE_P(EveryPage, RegisterLater,
                         testing::Values(IDD_WELCOME, IDD_CUSTOMER_INFO, IDD_CONTACT_INFO, IDD_APPLICATION_REG,
                                         IDD_DEVICE_REG, IDD_COMPLETE_REG),
                         [](const auto& info) { return "Template" + std::to_string(info.param); });

}  // namespace
