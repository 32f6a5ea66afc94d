#include "print/RegReport.h"

#include "data/IRavIrezo.h"
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/Spooler.h"
#include "print/PrintCancelDlg.h"
#include "print/RegPrinter.h"
#include "res/Resource.h"
#include "res/StringTable.h"

#include <initializer_list>

namespace {

constexpr LONG kTitleHeight = 160;
constexpr LONG kSectionHeight = 120;
constexpr LONG kTextColumns = 6;
constexpr LONG kItemColumns = 8;
constexpr LONG kJobCancelled = 3;
constexpr LONG kJobFailed = -1;

bool g_bPrinting = false;

// Marks the one print job that may run at a time.
class CPrintingScope {
public:
    CPrintingScope() { g_bPrinting = true; }
    ~CPrintingScope() { g_bPrinting = false; }
    CPrintingScope(const CPrintingScope&) = delete;
    CPrintingScope& operator=(const CPrintingScope&) = delete;
};

// A list of empty-valued properties that the agent fills; deletes its records.
class CQueryList : public CRegPropertyList {
public:
    CQueryList(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            Insert(new CRegProperty(name, u""));
    }
    ~CQueryList() override { ClearAndDestroy(); }

    // Empty when the agent took the record out of the list.
    std::u16string Value(const char16_t* name) const
    {
        const CRegProperty* property = Find(name);
        return property != nullptr ? property->GetValue() : std::u16string();
    }
};

// Hands each record of the agent's that is waiting for registration to `row`;
// a count of 0 or less gives none.
template <class Row>
void ForEachPending(CQueryList& list, LONG count, LONG (IRavIrezo::*get)(CRegPropertyList*, LONG), Row row)
{
    for (LONG i = 0; i < count; ++i) {
        list.ClearValues();
        (g_pAgent->*get)(&list, i);
        if (list.Value(kPropRegistered) == kValuePending)
            row(list);
    }
}

} // namespace

CRegReport::CRegReport() = default;

CRegReport::~CRegReport()
{
    DeleteLines();
}

LONG CRegReport::Send()
{
    // The line list is in use while a job prints it.
    if (IsPrinting())
        return IDCANCEL;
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
    return IsPrintSpoolerAvailable() ? TRUE : FALSE;
}

bool CRegReport::IsPrinting()
{
    return g_bPrinting;
}

LONG CRegReport::PrintReport()
{
    if (m_lineList.entries() == 0)
        return IDOK;
    CPrintDialog dialog(PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION);
    const int result = dialog.DoModal();
    if (result != IDOK)
        return result;
    const std::unique_ptr<CDeviceContext> hdc = dialog.TakePrinterDC();
    if (hdc == nullptr)
        return IDOK;

    const CPrintingScope printing;
    int abortFlag = 0;
    CRegPrinter printer;
    LONG outcome = IDOK;
    {
        CPrintCancelDlg cancelWindow;
        printer.SetAbortState(&abortFlag, cancelWindow.Create(&abortFlag, printer.GetPrinterDC()));
        for (unsigned copy = 0; copy < dialog.GetCopies() && abortFlag == 0 && !printer.Failed(); ++copy)
            printer.Print(m_lineList, hdc.get());
        outcome = abortFlag != 0 ? kJobCancelled : printer.Failed() ? kJobFailed : IDOK;
    }
    // The flag dies with this call: leave the abort procedure nothing to reach.
    printer.SetAbortState(nullptr, nullptr);
    return outcome;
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
    CQueryList customer{kPropFirstName, kPropMiddleInitial, kPropLastName, kPropTitle, kPropCompany, kPropAddress1,
        kPropAddress2, kPropCity, kPropState, kPropProvince, kPropCountry, kPropPostalCode, kPropPhone, kPropFax,
        kPropEMail, kPropMailList, kPropComment};
    if (g_pAgent != nullptr)
        g_pAgent->GetCustomer(&customer);
    for (UINT i = 0; i < customer.Entries(); ++i) {
        const CRegProperty* property = customer.At(i);
        if (!property->GetValue().empty())
            Append(property->GetName() + u":\t" + property->GetValue(), 0, FALSE, kTextColumns);
    }
}

void CRegReport::AddApplicationSection()
{
    AppendHeading(IDS_APPLICATION_INFORMATION);
    AppendBlank();
    if (g_pAgent == nullptr)
        return;
    CQueryList application{kPropId, kPropMajorRev, kPropMinorRev, kPropOs, kPropInstallDate, kPropRegistered};
    ForEachPending(application, g_pAgent->GetApplicationCount(), &IRavIrezo::GetApplication, [this](const CQueryList& row) {
        Append(row.Value(kPropId) + u" " + row.Value(kPropMajorRev) + u"." + row.Value(kPropMinorRev) + u"\t\t\t"
                + row.Value(kPropOs) + u"\t\t" + row.Value(kPropInstallDate),
            0, FALSE, kItemColumns);
    });
}

void CRegReport::AddDeviceSection()
{
    AppendHeading(IDS_DEVICE_INFORMATION);
    AppendBlank();
    if (g_pAgent == nullptr)
        return;
    CQueryList device{kPropMake, kPropModel, kPropId, kPropPurchaseDate, kPropRegistered};
    ForEachPending(device, g_pAgent->GetDeviceCount(), &IRavIrezo::GetDevice, [this](const CQueryList& row) {
        Append(row.Value(kPropMake) + u" " + row.Value(kPropModel) + u"\t\t\t" + row.Value(kPropId) + u"\t\t"
                + row.Value(kPropPurchaseDate),
            0, FALSE, kItemColumns);
    });
}

void CRegReport::Append(const std::u16string& text, LONG height, LONG underline, LONG columns)
{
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
    for (UINT i = 0; i < m_lineList.entries(); ++i)
        delete m_lineList[i];
    m_lineList.clear();
}
