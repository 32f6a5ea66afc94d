// The real CRegMainApp, run by the install test from inside an installed prefix,
// so that the registry layer finds that prefix's share/kestrin/registry.reg
// next to this executable. A modal hook reports on stdout what the wizard
// shows and which agent library the process mapped, then walks on: Next on
// the first Welcome page, the next dialog closed, Register Later on the second.
// At the end it loads the print module and reports where it came from.

#include "data/IRavIrezo.h"
#include "platform/gdi/PrintModule.h"
#include "res/Resource.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WizardProgram.h"

#include <fstream>
#include <set>
#include <string>

namespace {

int g_welcomeVisits = 0;

// The libraries this process has mapped whose file name is `name`, reported as `what`-mapped.
void ReportMapped(const char* what, const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.ends_with("/" + name))
            libraries.insert(line.substr(path));
    }
    for (const std::string& library : libraries)
        ReportLine("%s-mapped=%s", what, library.c_str());
}

void ReportStoredItems()
{
    if (g_pAgent == nullptr) {
        ReportLine("agent=none");
        return;
    }
    // The agent answers nonzero for a done call.
    const bool loaded = g_pAgent->LoadApplications() != 0 && g_pAgent->LoadDevices() != 0;
    ReportLine("agent-loaded=%d applications=%ld devices=%ld", loaded ? 1 : 0,
               static_cast<long>(g_pAgent->GetApplicationCount()), static_cast<long>(g_pAgent->GetDeviceCount()));
}

void Walk(CDialog& dialog, unsigned id)
{
    ReportLine("dialog=%u", id);
    if (id == IDD_WELCOME && ++g_welcomeVisits == 1) {
        ReportMapped("agent", "libravirezo.so");
        ReportStoredItems();
        CButton(dialog.GetDlgItem(IDC_NEXT)).Click();
        return;
    }
    if (id == IDD_WELCOME)
        CButton(dialog.GetDlgItem(IDCANCEL)).Click();
    else
        dialog.EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = RunWizard(argc, argv, Walk);
    // The completion page's question, which loads the print module beside the program.
    ReportLine("print-module-loaded=%d", LoadPrintBackend() != nullptr ? 1 : 0);
    ReportMapped("print-module", "libkestrinqtprint.so");
    return status;
}
