// The application's start-up, driven for the start-up tests: it runs the real
// CRegMainApp with a modal hook that reports each dialog on stdout and closes it
// as a user would. The Welcome page is left with Register Later.

#include "app/RegMainApp.h"
#include "platform/text/Text.h"
#include "res/Resource.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WizardProgram.h"

#include <chrono>

namespace {

long long MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Report(CDialog& dialog, unsigned id)
{
    if (id == IDD_WELCOME) {
        ReportLine("welcome-shown-ns=%lld", MonotonicNanoseconds());
        const ProbeContext* probe = CRegMainApp::GetProbeContext();
        ReportLine("welcome probe-running=%d", probe && probe->nThreadMarker.load() != 0 ? 1 : 0);
        ReportLine("register-later-ns=%lld", MonotonicNanoseconds());
        CButton(dialog.GetDlgItem(IDCANCEL)).Click();
        return;
    }
    if (id == IDD_MESSAGE) {
        ReportLine("message=%s", ToUtf8(dialog.GetDlgItemText(IDC_MESSAGE_TEXT)).c_str());
        CButton(dialog.GetDlgItem(IDOK)).Click();
        return;
    }
    ReportLine("dialog=%u", id);
    dialog.EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv)
{
    return RunWizard(argc, argv, Report);
}
