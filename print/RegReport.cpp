/*
 * Builds the registration form as a list of text lines and prints it on a printer the user picks.
 * Send empties the old list, adds the title, customer, application and device parts in that order,
 * then calls PrintReport, which shows the print dialog and prints the list once per copy. The
 * Append helpers fill m_lineList with heap items that DeleteLines frees. A running job is seen
 * through the global g_pPrintJob, so the guard in Send covers other report objects too.
 * SendPrintRoute asks IsAvailable first, then calls Send and turns its number into a RouteOutcome.
 */
#include "print/RegReport.h"

#include "data/CustomerFields.h"
#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/Spooler.h"
#include "platform/i18n/UserText.h"
#include "platform/ui/BusyWait.h"
#include "print/PrintAbort.h"
#include "print/PrintCancelDlg.h"
#include "print/RegPrinter.h"
#include "res/Resource.h"
#include "res/StringTable.h"

namespace {

constexpr LONG kTitleHeight = 160;
constexpr LONG kSectionHeight = 120;
constexpr LONG kTextColumns = 6;
// Item lines carry five tabs, so their last text stands in the sixth of these eight columns.
constexpr LONG kItemColumns = 8;

// The order of the device columns on the form.
constexpr const char16_t* kFormDeviceOrder[] = {kPropMake, kPropModel, kPropId, kPropPurchaseDate, kPropRegistered};

// "Monitor 5.1", operating system and installation date.
std::u16string ApplicationLine(const CPropertyBatch& row)
{
    // Three tabs put the operating system in column 3, counted from 0, and two more put the date
    // in column 5. DeviceLine uses the same stops, so both sections line up.
    return row.Value(kPropId) + u" " + row.Value(kPropMajorRev) + u"." + row.Value(kPropMinorRev) + u"\t\t\t" +
           row.Value(kPropOs) + u"\t\t" + row.Value(kPropInstallDate);
}

// "Unit 1000", ID and purchase date.
std::u16string DeviceLine(const CPropertyBatch& row)
{
    return row.Value(kPropMake) + u" " + row.Value(kPropModel) + u"\t\t\t" + row.Value(kPropId) + u"\t\t" +
           row.Value(kPropPurchaseDate);
}

}  // namespace

CRegReport::CRegReport() = default;

CRegReport::~CRegReport()
{
    DeleteLines();
}

LONG CRegReport::Send()
{
    // The line list is in use while a job prints it.
    if (IsPrinting())
        return kPrintDialogCancelled;
    // The lines stay after printing so that Lines() can show the last form; without this step a
    // second Send would append a second form to the first.
    DeleteLines();
    AddHeader();
    AppendSpacer();
    AddCustomerSection();
    AppendSpacer();
    AddApplicationSection();
    AppendSpacer();
    AddDeviceSection();
    return PrintReport();
}

LONG CRegReport::IsAvailable()
{
    // A scheduler that does not answer is waited for up to its bound: the
    // windows keep painting meanwhile.
    bool available = false;
    // The lambda writes to a local by reference, so this call must not return while the lambda can
    // still run.
    ui::RunWithoutFreezing([&available] { available = IsPrintSpoolerAvailable(); },
                           USER_TEXT("Kestrin", "Waiting for the print service..."));
    return available ? TRUE : FALSE;
}

bool CRegReport::IsPrinting()
{
    return g_pPrintJob != nullptr;
}

LONG CRegReport::PrintReport()
{
    if (m_lineList.entries() == 0)
        return kPrinted;
    CPrintDialog dialog(PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION);
    const int result = dialog.DoModal();
    // IDCANCEL is the value of kPrintDialogCancelled, so the dialog's own result can be returned
    // unchanged.
    if (result != IDOK)
        return result;
    // Declared before the printer object, so the device context outlives it and serves all copies.
    const std::unique_ptr<CDeviceContext> hdc = dialog.TakePrinterDC();
    if (hdc == nullptr)
        return kPrinted;

    PrintJobState job;
    // Must be a named local: it lives until the function returns and so spans every copy.
    const CPrintJobScope running(job);
    // The printer and the cancel window both receive this flag's address, so it is declared before
    // them and destroyed after them.
    int abortFlag = 0;
    CRegPrinter printer;
    CPrintCancelDlg cancelWindow;
    printer.SetAbortState(&abortFlag, cancelWindow.Create(&abortFlag, printer.GetPrinterDC()));
    // Cancelling or a failure stops further copies: with three copies and a cancel during the
    // second, the third is never started.
    for (unsigned copy = 0; copy < dialog.GetCopies() && abortFlag == 0 && !printer.Failed(); ++copy)
        printer.Print(m_lineList, hdc.get());
    // A cancelled job reports kJobCancelled even if the printer failed as well.
    return abortFlag != 0 ? kJobCancelled : printer.Failed() ? kJobFailed : kPrinted;
}

void CRegReport::AddHeader()
{
    Append(LoadResourceString(IDS_REPORT_TITLE), kTitleHeight, TRUE, 1);
    AppendBlank();
    Append(LoadResourceString(IDS_MAILING_NOTE), 0, FALSE, kTextColumns);
    AppendBlank();
    Append(LoadResourceString(IDS_MAILING_ADDRESS), 0, FALSE, kTextColumns);
}

void CRegReport::AddCustomerSection()
{
    AppendHeading(IDS_CUSTOMER_INFORMATION);
    AppendBlank();
    CPropertyBatch customer(kCustomerFormOrder);
    // Without an agent the heading is still printed; the same holds for the application and device
    // sections.
    if (g_pAgent != nullptr)
        g_pAgent->GetCustomer(customer.List());
    for (UINT i = 0; i < customer.Properties().Entries(); ++i) {
        const CRegProperty* property = customer.Properties().At(i);
        if (!property->GetValue().empty())
            Append(property->GetName() + u":\t" + property->GetValue(), 0, FALSE, kTextColumns);
    }
}

void CRegReport::AddApplicationSection()
{
    AppendPendingItems(IDS_APPLICATION_INFORMATION, kApplicationOrder, &IRavIrezo::GetApplicationCount,
                       &IRavIrezo::GetApplication, &ApplicationLine);
}

void CRegReport::AddDeviceSection()
{
    // DeviceLine does not print kPropRegistered, but kFormDeviceOrder must list it because
    // AppendPendingItems filters on it.
    AppendPendingItems(IDS_DEVICE_INFORMATION, kFormDeviceOrder, &IRavIrezo::GetDeviceCount, &IRavIrezo::GetDevice,
                       &DeviceLine);
}

// A heading, then one line for each of the agent's records that waits for registration.
void CRegReport::AppendPendingItems(unsigned headingId, std::span<const char16_t* const> order,
                                    LONG (IRavIrezo::*count)(), LONG (IRavIrezo::*get)(CRegPropertyList*, LONG),
                                    std::u16string (*line)(const CPropertyBatch&))
{
    AppendHeading(headingId);
    AppendBlank();
    if (g_pAgent == nullptr)
        return;
    CPropertyBatch batch(order);
    // The member pointers choose applications or devices, so one loop serves both. The lambda runs
    // for each record and adds a line just for those still pending.
    batch.ForEachItem(count, get, [this, line](CPropertyBatch& item, LONG) {
        if (item.Value(kPropRegistered) == kValuePending)
            Append(line(item), 0, FALSE, kItemColumns);
    });
}

void CRegReport::Append(const std::u16string& text, LONG height, LONG underline, LONG columns)
{
    // The list stores the bare pointer and does not own it; DeleteLines is the matching delete.
    // Body lines pass height 0 and no underline, so HasOwnFont is false for them.
    m_lineList.insert(new CReportLine(text, height, underline, FALSE, FALSE, columns));
}

void CRegReport::AppendBlank()
{
    Append(u" ", 0, FALSE, 1);
}

void CRegReport::AppendSpacer()
{
    Append(u" ", kSectionHeight, FALSE, 1);
}

void CRegReport::AppendHeading(unsigned stringId)
{
    Append(LoadResourceString(stringId), kSectionHeight, TRUE, 1);
}

void CRegReport::DeleteLines()
{
    // Items are deleted before the list is cleared, since clearing first would lose the pointers.
    // The cleared list makes a repeated call harmless.
    for (UINT i = 0; i < m_lineList.entries(); ++i)
        delete m_lineList[i];
    m_lineList.clear();
}

RouteOutcome SendPrintRoute(CTransmitMechanism& route)
{
    if (route.IsAvailable() == 0)
        return RouteOutcome::Failed(IDS_PRINT_SERVICE_SILENT);
    const LONG result = route.Send();
    if (result == CRegReport::kPrinted)
        return RouteOutcome::Sent(true);
    if (result == CRegReport::kPrintDialogCancelled)
        return RouteOutcome::Cancelled();
    // Reached for kJobCancelled, kJobFailed and kNoPrintDialog: stopping a job that has begun
    // counts as a failure, unlike closing the print dialog.
    return RouteOutcome::Failed();
}
