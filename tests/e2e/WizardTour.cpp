// A walk through the whole wizard with the real application and agent, for
// people: `--screenshots DIR` writes a PNG of every page and dialog as the user
// sees it, filled in; `--timing` reports, for each page, the time from the
// click on Next to the next page shown. The data are whatever the agent holds
// (scripts/screenshots and scripts/benchmark-next seed them).

#include "app/RegMainApp.h"
#include "platform/gdi/PrintDialogTesting.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Render.h"
#include "platform/ui/UserInput.h"
#include "print/PrintCancelDlg.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "tests/support/DialogInput.h"
#include "wizard/MessageDlg.h"
#include "wizard/ThankYouDlg.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

std::string g_folder;  // empty: no pictures
bool g_timing = false;
std::chrono::steady_clock::time_point g_clicked;
bool g_measuring = false;
unsigned g_from = 0;
std::map<unsigned, int> g_runs;

const char* PageName(unsigned id)
{
    switch (id) {
    case IDD_WELCOME: return "Welcome";
    case IDD_CUSTOMER_INFO: return "Customer";
    case IDD_CONTACT_INFO: return "Contact";
    case IDD_APPLICATION_REG: return "Application";
    case IDD_DEVICE_REG: return "Device";
    case IDD_COMPLETE_REG: return "Complete";
    default: return "?";
    }
}

void Picture(const CDialog& dialog, const char* name)
{
    if (g_folder.empty())
        return;
    const std::string path = g_folder + "/" + name + ".png";
    if (!ui::RenderToPng(dialog, path))
        std::fprintf(stderr, "wizard_tour: cannot write %s\n", path.c_str());
}

// Next, timed up to the moment the next page's modal loop has started (the
// page is shown by then; what it asks in the background may still be coming).
void Next(const CDialog& page, unsigned id)
{
    g_from = id;
    g_measuring = true;
    g_clicked = std::chrono::steady_clock::now();
    Click(page, IDC_NEXT);
}

void ReportTiming(CDialog&, unsigned id)
{
    if (!g_measuring)
        return;
    g_measuring = false;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_clicked).count();
    if (g_timing)
        std::printf("next-ms %s->%s %.1f\n", PageName(g_from), PageName(id), ms);
}

void OnCustomerPage(CDialog& page)
{
    if (g_runs[IDD_CUSTOMER_INFO] == 1 && !g_folder.empty()) {
        Picture(page, "03-customer");
        // A required value left blank: the page says so and comes back.
        const std::u16string lastName = page.GetDlgItemText(IDC_LAST_NAME);
        page.SetDlgItemText(IDC_LAST_NAME, u"");
        Click(page, IDC_NEXT);
        page.SetDlgItemText(IDC_LAST_NAME, lastName);
    }
    Next(page, IDD_CUSTOMER_INFO);
}

void OnDevicePage(CDialog& page)
{
    if (!g_folder.empty())
        Click(page, IDC_ADD_DEVICE);
    Picture(page, "07-device");
    Next(page, IDD_DEVICE_REG);
}

void OnManualDevice(CDialog& dialog)
{
    CComboBox products(dialog.GetDlgItem(IDC_PRODUCT));
    products.ChooseByUser(products.FindStringExact(-1, u"Network Switch (8-port)"));
    ui::TypeText(dialog.GetDlgItem(IDC_MODEL), u"NS-8G");
    ui::TypeText(dialog.GetDlgItem(IDC_SERIAL), u"NS8-220417");
    Picture(dialog, "06-manual-device");
    Click(dialog, IDOK);
}

void OnCompletionPage(CDialog& page)
{
    Picture(page, "08-complete");
    // Printing needs a scheduler: with one, the tour prints; otherwise it ends as Register Later.
    if (page.GetDlgItem(IDC_PRINT).IsWindowEnabled() && !g_folder.empty())
        Click(page, IDC_PRINT);
    if (!page.IsEnding())
        Click(page, IDCANCEL);
}

// The dialogs a normal run does not reach: the failure message and the print
// job's cancel window.
void PictureTheOtherDialogs()
{
    CMessageDlg failure;
    failure.DoModal();
    int abortFlag = 0;
    CPrintCancelDlg cancelWindow;
    if (CDialog* window = cancelWindow.Create(&abortFlag, nullptr))
        Picture(*window, "09-print-cancel");
}

void Act(CDialog& dialog, unsigned id)
{
    ++g_runs[id];
    switch (id) {
    case IDD_WELCOME:
        Picture(dialog, "01-welcome");
        if (!g_folder.empty()) {
            ui::ChooseWindowMenuItem(dialog, u"&About KestrinRegMain...");
            PictureTheOtherDialogs();
        }
        Next(dialog, id);
        return;
    case IDD_ABOUTBOX:
        Picture(dialog, "02-about");
        Click(dialog, IDOK);
        return;
    case IDD_CUSTOMER_INFO: OnCustomerPage(dialog); return;
    case IDD_CONTACT_INFO:
        dialog.SetDlgItemText(IDC_PHONE, u"+1 541 555 0100");
        dialog.SetDlgItemText(IDC_FAX, u"+1 541 555 0101");
        dialog.SetDlgItemText(IDC_EMAIL, u"ada@example.com");
        dialog.SetDlgItemText(IDC_COMMENTS, u"Bought at the Springfield store.");
        Picture(dialog, "04-contact");
        Next(dialog, id);
        return;
    case IDD_APPLICATION_REG:
        Click(dialog, IDC_SELECT_ALL);
        Picture(dialog, "05-application");
        Next(dialog, id);
        return;
    case IDD_MANUAL_DEVICE: OnManualDevice(dialog); return;
    case IDD_DEVICE_REG: OnDevicePage(dialog); return;
    case IDD_COMPLETE_REG: OnCompletionPage(dialog); return;
    case IDD_THANK_YOU:
        Picture(dialog, "10-thank-you");
        Click(dialog, IDOK);
        return;
    case IDD_MESSAGE:
        Picture(dialog, dialog.GetDlgItemText(IDC_MESSAGE_TEXT) == LoadResourceString(IDS_REQUIRED_FIELDS_BLANK)
                            ? "03-customer-required-message"
                            : "11-message");
        Click(dialog, IDOK);
        return;
    default: dialog.EndDialog(IDCANCEL);
    }
}

void PickFirstPrinter(CPrintDialogDriver& dialog)
{
    const auto destinations = dialog.Destinations();
    if (destinations.size() < 2 || !dialog.ChoosePrinter(destinations.front())) {
        dialog.Cancel();
        return;
    }
    dialog.Ok();
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
            g_folder = argv[++i];
        else if (std::strcmp(argv[i], "--timing") == 0)
            g_timing = true;
        else {
            std::fprintf(stderr, "usage: wizard_tour [--screenshots DIR] [--timing]\n");
            return 2;
        }
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CRegMainApp app;
    SetShownTestHook(ReportTiming);
    SetModalTestHook(Act);
    SetPrintDialogTestHook(PickFirstPrinter);
    char* noArguments[] = {argv[0], nullptr};
    const int status = app.Run(1, noArguments);
    SetModalTestHook({});
    SetShownTestHook({});
    SetPrintDialogTestHook({});
    return status;
}
