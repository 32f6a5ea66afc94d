// The application's start-up, driven for the start-up tests: it runs the real
// CRegMainApp with a modal hook that reports each dialog on stdout and closes it
// as a user would. The Welcome page is left with Register Later.

#include "app/RegMainApp.h"
#include "platform/text/Text.h"
#include "res/Resource.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Report(CDialog& dialog, unsigned id)
{
    if (id == IDD_WELCOME) {
        std::printf("welcome-shown-ns=%lld\n", MonotonicNanoseconds());
        const ProbeContext* probe = CRegMainApp::GetProbeContext();
        std::printf("welcome probe-running=%d\n", probe && probe->nThreadMarker.load() != 0 ? 1 : 0);
        std::printf("register-later-ns=%lld\n", MonotonicNanoseconds());
        std::fflush(stdout);
        CButton(dialog.GetDlgItem(IDCANCEL)).Click();
        return;
    }
    if (id == IDD_MESSAGE) {
        std::printf("message=%s\n", ToUtf8(dialog.GetDlgItemText(IDC_MESSAGE_TEXT)).c_str());
        std::fflush(stdout);
        CButton(dialog.GetDlgItem(IDOK)).Click();
        return;
    }
    std::printf("dialog=%u\n", id);
    std::fflush(stdout);
    dialog.EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CRegMainApp app;
    SetModalTestHook(Report);
    return app.Run(argc, argv);
}
