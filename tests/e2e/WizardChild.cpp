// The whole application, driven through its dialogs as a user would, for the
// end-to-end tests: the real start-up, agent, routes, print dialog and browser.
// KESTRIN_E2E_ROUTE (internet or print) says which route completes the
// registration, KESTRIN_E2E_PRINTER which printer to pick, KESTRIN_E2E_STOP
// the template id of a page where the user, having filled it in, presses
// Register Later instead of going on. KESTRIN_E2E_FAULT is a shell command run
// when the page KESTRIN_E2E_FAULT_AT opens, before the user acts on it (a
// database removed under the wizard, say); a page that stays after Next is
// reported and left with Register Later. With KESTRIN_E2E_MEASURE_UI set, the
// longest time the window's thread did not handle its events is reported at
// the end. Each step is reported on stdout as name=value for the test to check.

#include "platform/gdi/PrintDialogTesting.h"
#include "platform/text/Text.h"
#include "platform/ui/UserInput.h"
#include "res/Resource.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/DialogInput.h"
#include "tests/support/WizardProgram.h"
#include "transmit/ConnectionProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

void Report(const std::string& name, const std::string& value)
{
    ReportLine("%s=%s", name.c_str(), value.c_str());
}

// The probe runs on its own thread; on a busy machine it may not have
// connected yet when the Welcome page opens.
bool WaitForProbe()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (g_bInternetAvailable.load() == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Ticks the entries whose texts are given, leaves the others as they are.
void Choose(const CDialog& page, int listId, std::initializer_list<std::u16string_view> texts)
{
    CCheckListBox list(page.GetDlgItem(listId));
    for (const std::u16string_view text : texts) {
        bool found = false;
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetText(i) == text && list.GetCheck(i) == BST_UNCHECKED) {
                list.ToggleByUser(i);
                found = true;
            }
        }
        Report("chosen", ToUtf8(std::u16string(text)) + (found ? "" : " (missing)"));
    }
}

// Next, or Register Later on the page where the run is to stop; Register Later
// too when Next left the page open.
void GoOn(const CDialog& page, unsigned id)
{
    Click(page, Environment("KESTRIN_E2E_STOP") == std::to_string(id) ? IDCANCEL : IDC_NEXT);
    if (page.IsEnding())
        return;
    Report("page-stayed", std::to_string(id));
    Click(page, IDCANCEL);
}

// The longest stretch in which the event loop of the window's thread did not run.
// The test's own steps (a fault injected) do not count.
struct UiWaitMeter {
    QElapsedTimer sinceTick;
    qint64 longestMs = 0;
    bool started = false;

    void Start()
    {
        if (started || Environment("KESTRIN_E2E_MEASURE_UI").empty())
            return;
        started = true;
        sinceTick.start();
        // The application's child: it goes with the application.
        auto* tick = new QTimer(QCoreApplication::instance());
        QObject::connect(tick, &QTimer::timeout, [this] { longestMs = std::max(longestMs, sinceTick.restart()); });
        tick->start(5);
    }
    void Skip()
    {
        if (started)
            sinceTick.restart();
    }
};
UiWaitMeter g_meter;

void InjectFault(unsigned id)
{
    static bool injected = false;
    if (injected || Environment("KESTRIN_E2E_FAULT_AT") != std::to_string(id))
        return;
    injected = true;
    Report("fault-status", std::to_string(std::system(Environment("KESTRIN_E2E_FAULT").c_str())));
    g_meter.Skip();
}

void CompleteRegistration(CDialog& page)
{
    Report("internet-enabled", std::to_string(page.GetDlgItem(IDC_INTERNET).IsWindowEnabled()));
    Report("print-enabled", std::to_string(page.GetDlgItem(IDC_PRINT).IsWindowEnabled()));
    if (Environment("KESTRIN_E2E_STOP") == std::to_string(IDD_COMPLETE_REG)) {
        Click(page, IDCANCEL);
        return;
    }
    // On the steady clock, which is the system's monotonic one: the test compares it with its own.
    Report("route-clicked-ns", std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count()));
    Click(page, Environment("KESTRIN_E2E_ROUTE") == "internet" ? IDC_INTERNET : IDC_PRINT);
    if (page.IsEnding())
        return;
    Report("route-failed", "1");
    Click(page, IDCANCEL);
}

void Act(CDialog& dialog, unsigned id)
{
    g_meter.Start();
    InjectFault(id);
    switch (id) {
    case IDD_WELCOME:
        if (Environment("KESTRIN_E2E_ROUTE") == "internet")
            Report("probe-connected", WaitForProbe() ? "1" : "0");
        GoOn(dialog, id);
        return;
    case IDD_CUSTOMER_INFO:
        ui::TypeText(dialog.GetDlgItem(IDC_COMPANY), u"Kestrin E2E Laboratories");
        GoOn(dialog, id);
        return;
    case IDD_CONTACT_INFO:
        ui::TypeText(dialog.GetDlgItem(IDC_PHONE), u"+1 541 555 0100");
        ui::TypeText(dialog.GetDlgItem(IDC_EMAIL), u"ada@example.com");
        GoOn(dialog, id);
        return;
    case IDD_APPLICATION_REG:
        Choose(dialog, IDC_APPLICATION_LIST, {u"Monitor 5.1", u"LabelStudio 3.2"});
        GoOn(dialog, id);
        return;
    case IDD_DEVICE_REG:
        Choose(dialog, IDC_DEVICE_LIST, {u"Unit 1000 (QS123)"});
        GoOn(dialog, id);
        return;
    case IDD_COMPLETE_REG: CompleteRegistration(dialog); return;
    case IDD_THANK_YOU:
        Report("thanks", "1");
        Click(dialog, IDOK);
        return;
    case IDD_MESSAGE:
        Report("message", ToUtf8(dialog.GetDlgItemText(IDC_MESSAGE_TEXT)));
        Click(dialog, IDOK);
        return;
    default: Report("unexpected-dialog", std::to_string(id)); dialog.EndDialog(IDCANCEL);
    }
}

void ChoosePrinter(CPrintDialogDriver& dialog)
{
    std::string destinations;
    for (const std::u16string& name : dialog.Destinations())
        destinations += (destinations.empty() ? "" : "|") + ToUtf8(name);
    Report("print-destinations", destinations);
    if (!dialog.ChoosePrinter(FromUtf8(Environment("KESTRIN_E2E_PRINTER")))) {
        Report("printer-missing", Environment("KESTRIN_E2E_PRINTER"));
        dialog.Cancel();
        return;
    }
    dialog.Ok();
}

}  // namespace

int main(int argc, char** argv)
{
    SetPrintDialogTestHook(ChoosePrinter);
    const int status = RunWizard(argc, argv, Act);
    if (g_meter.started)
        Report("longest-ui-wait-ms", std::to_string(g_meter.longestMs));
    Report("finished", "1");
    return status;
}
