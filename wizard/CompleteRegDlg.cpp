#include "wizard/CompleteRegDlg.h"

#include "platform/ui/DataExchange.h"
#include "print/RegReport.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/Dialog134.h"
#include "transmit/BrowserTransmit.h"
#include "transmit/DialTransmit.h"
#include "wizard/CompletionRoutes.h"
#include "wizard/MessageDlg.h"
#include "wizard/ThankYouDlg.h"

namespace {

constexpr int kMaxTextChars = 1024;

std::unique_ptr<CTransmitMechanism> MakeRoute(const std::function<std::unique_ptr<CTransmitMechanism>()>& maker)
{
    return maker ? maker() : nullptr;
}

}  // namespace

CCompleteRegDlg::CCompleteRegDlg(CDialog*) : CDialog(g_dialog134)
{
    Bind(Notify::Clicked, IDC_DIAL, &CCompleteRegDlg::OnDial);
    Bind(Notify::Clicked, IDC_INTERNET, &CCompleteRegDlg::OnInternet);
    Bind(Notify::Clicked, IDC_PRINT, &CCompleteRegDlg::OnPrint);
    Bind(Notify::Clicked, IDC_BACK, &CCompleteRegDlg::OnBack);
    Bind(Notify::Destroy, 0, &CCompleteRegDlg::OnDestroy);
}

BOOL CCompleteRegDlg::OnInitDialog()
{
    m_strAddress = LoadResourceString(IDS_MAILING_ADDRESS);
    m_strNote = LoadResourceString(IDS_MAILING_NOTE);
    CDialog::OnInitDialog();
    // A route's question can take a while (the print route's: the print module's
    // load and the scheduler's answer). It is asked ahead on a worker; the page
    // shows at once and offers its routes when that is done.
    RunInBackground(
        [ahead = CompletionRoutes().askAhead] {
            if (ahead)
                ahead();
            return TRUE;
        },
        [this](BOOL) { OfferRoutes(); });
    return TRUE;
}

void CCompleteRegDlg::OfferRoutes()
{
    const CompletionRouteMakers& makers = CompletionRoutes();
    m_pInternetRoute = MakeRoute(makers.internet);
    const BOOL internet = OfferRoute(m_pInternetRoute.get(), {IDC_INTERNET, IDC_INTERNET_TEXT});
    m_pPrintRoute = MakeRoute(makers.print);
    const BOOL print =
        OfferRoute(m_pPrintRoute.get(), {IDC_PRINT, IDC_MAILING_ADDRESS, IDC_MAILING_NOTE, IDC_PRINT_TEXT});
    m_pDialRoute = MakeRoute(makers.dial);
    const BOOL dial = OfferRoute(m_pDialRoute.get(), {IDC_DIAL, IDC_DIAL_TEXT});

    if (!internet && !print && !dial)
        ReportFailure(LoadResourceString(IDS_NO_TRANSMISSION).c_str());
}

BOOL CCompleteRegDlg::OfferRoute(CTransmitMechanism* pRoute, std::initializer_list<int> controls)
{
    if (pRoute == nullptr || pRoute->IsAvailable() == 0)
        return FALSE;
    for (const int id : controls)
        GetDlgItem(id).EnableWindow(TRUE);
    return TRUE;
}

void CCompleteRegDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PRINT_TEXT, m_printText);
    DDX_Control(dx, IDC_INTERNET_TEXT, m_internetText);
    DDX_Control(dx, IDC_DIAL_TEXT, m_dialText);
    DDX_Control(dx, IDC_MAILING_NOTE, m_noteText);
    DDX_Control(dx, IDC_MAILING_ADDRESS, m_addressText);
    DDX_Control(dx, IDC_DIAL, m_dialButton);
    DDX_Control(dx, IDC_INTERNET, m_internetButton);
    DDX_Control(dx, IDC_PRINT, m_printButton);
    DDX_Text(dx, IDC_MAILING_ADDRESS, m_strAddress);
    DDV_MaxChars(dx, m_strAddress, kMaxTextChars);
    DDX_Text(dx, IDC_MAILING_NOTE, m_strNote);
    DDV_MaxChars(dx, m_strNote, kMaxTextChars);
}

void CCompleteRegDlg::CompleteRegistration()
{
    ShowWindow(SW_HIDE);
    CThankYouDlg thanks;
    thanks.DoModal();
    OnOK();
}

void CCompleteRegDlg::ReportFailure(const char16_t* text)
{
    ShowWindow(SW_HIDE);
    CMessageDlg message;
    if (text != nullptr)
        message.SetText(text);
    message.DoModal();
    ShowWindow(SW_SHOW);
}

void CCompleteRegDlg::OnDial()
{
    if (m_pDialRoute->Send() == CDialTransmit::kSent)
        CompleteRegistration();
    else
        ReportFailure(nullptr);
}

void CCompleteRegDlg::OnInternet()
{
    const LONG result = m_pInternetRoute->Send();
    if (result == CBrowserTransmit::kSent)
        OnOK();
    else if (result == CBrowserTransmit::kTooMuchData)
        ReportFailure(LoadResourceString(IDS_TOO_MUCH_DATA).c_str());
    else
        ReportFailure(nullptr);
}

void CCompleteRegDlg::OnPrint()
{
    // The print dialog asks the scheduler with no time limit: one that stopped
    // answering since the page opened would freeze the wizard inside it.
    if (m_pPrintRoute->IsAvailable() == 0) {
        ReportFailure(LoadResourceString(IDS_PRINT_SERVICE_SILENT).c_str());
        return;
    }
    // The print job pumps this thread's events while it spools: no other route,
    // and no second print, may start from this page meanwhile.
    EnableWindow(FALSE);
    const LONG result = m_pPrintRoute->Send();
    EnableWindow(TRUE);
    if (result == CRegReport::kPrinted)
        CompleteRegistration();
    else if (result != CRegReport::kPrintDialogCancelled)
        ReportFailure(nullptr);
}

void CCompleteRegDlg::OnBack()
{
    EndDialog(IDC_BACK);
}

void CCompleteRegDlg::OnDestroy()
{
    m_pPrintRoute.reset();
    m_pInternetRoute.reset();
    m_pDialRoute.reset();
}
