// Prints the form of a typical registration to a PDF file, or to a printer,
// through the same print dialog and job as the wizard, so that the result can
// be looked at.
// Usage: print_form_demo OUTPUT.pdf [COPIES] | print_form_demo --printer NAME
#include "platform/gdi/PrintDialogTesting.h"
#include "platform/text/Text.h"
#include "platform/ui/Application.h"
#include "print/RegReport.h"
#include "tests/support/RecordingAgent.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void FillDemoData(CRecordingAgent& agent)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    agent.customer.insert(agent.customer.end(), {{u"phone", u"+1 512 555 0199"},
                                                 {u"eMail", u"ann.carter@example.com"},
                                                 {u"mailList", u"Yes"},
                                                 {u"comment", u"Please send the calibration notes."}});
    agent.applications = {
        CRecordingAgent::PendingApplication(u"Kestrin Monitor"),
        CRecordingAgent::PendingApplication(u"Kestrin Label Studio"),
        {{u"ID", u"Kestrin Updater"},
         {u"majorRev", u"1"},
         {u"minorRev", u"0"},
         {u"os", u"Linux"},
         {u"installDate", u"01/15/2025"},
         {u"registered", u"Yes"}},
    };
    agent.devices = {
        CRecordingAgent::PendingDevice(u"LP620-004417"),
        CRecordingAgent::PendingDevice(u"DL8-120003", u"Data Logger", u"DL-8"),
        {{u"make", u"Network Camera"},
         {u"model", u"NC-1080P"},
         {u"ID", u"NC-77810"},
         {u"purchaseDate", u"06/30/2025"},
         {u"registered", u"No"}},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    const bool toPrinter = argc == 3 && std::string(argv[1]) == "--printer";
    if (argc < 2 || (!toPrinter && std::string(argv[1]).starts_with("--"))) {
        std::fputs("usage: print_form_demo OUTPUT.pdf [COPIES] | print_form_demo --printer NAME\n", stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Not the program: its print module is the one in the build tree.
    setenv("KESTRIN_PRINT_MODULE", KESTRIN_PRINT_MODULE_FILE, 0);
    const std::u16string destination = FromUtf8(argv[toPrinter ? 2 : 1]);
    const int copies = !toPrinter && argc > 2 ? std::atoi(argv[2]) : 1;
    ui::Application app(argc, argv);
    CRecordingAgent agent;
    FillDemoData(agent);
    g_pAgent = &agent;
    SetPrintDialogTestHook([&](CPrintDialogDriver& dialog) {
        const bool chosen = toPrinter ? dialog.ChoosePrinter(destination) : dialog.ChooseFile(destination);
        if (chosen && dialog.SetCopies(copies))
            dialog.Ok();
        else
            dialog.Cancel();
    });
    CRegReport report;
    const LONG result = report.Send();
    g_pAgent = nullptr;
    std::printf("result %d\n", static_cast<int>(result));
    return result == 1 ? 0 : 1;
}
