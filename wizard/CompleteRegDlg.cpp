#include "wizard/CompleteRegDlg.h"

#include "platform/ui/DataExchange.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/CompleteRegTemplate.h"
#include "wizard/MessageDlg.h"
#include "wizard/ThankYouDlg.h"

namespace {

constexpr int kMaxTextChars = 1024;

}  // namespace

CCompleteRegDlg::CCompleteRegDlg(CDialog*) : CDialog(g_dialog134), m_routeList(CompletionRoutes())
{
    for (size_t route = 0; route < m_routeList.size(); ++route)
        Bind(Notify::Clicked, m_routeList[route].button, [this, route] { OnSend(route); });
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
    std::vector<std::function<void()>> askAhead;
    for (const CompletionRoute& route : m_routeList) {
        if (route.askAhead)
            askAhead.push_back(route.askAhead);
    }
    RunInBackground(
        [askAhead = std::move(askAhead)] {
            for (const std::function<void()>& ask : askAhead)
                ask();
            return TRUE;
        },
        [this](BOOL) { OfferRoutes(); });
    return TRUE;
}

void CCompleteRegDlg::OfferRoutes()
{
    bool offered = false;
    m_routes.clear();
    for (const CompletionRoute& entry : m_routeList) {
        std::unique_ptr<CTransmitMechanism> route = entry.make ? entry.make() : nullptr;
        if (route != nullptr && route->IsAvailable() != 0) {
            GetDlgItem(entry.button).EnableWindow(TRUE);
            for (const int id : entry.texts)
                GetDlgItem(id).EnableWindow(TRUE);
            offered = true;
        }
        m_routes.push_back(std::move(route));
    }
    if (!offered)
        ReportFailure(LoadResourceString(IDS_NO_TRANSMISSION).c_str());
}

void CCompleteRegDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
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

void CCompleteRegDlg::OnSend(size_t nRoute)
{
    if (nRoute >= m_routes.size() || m_routes[nRoute] == nullptr)
        return;
    // A route may pump this thread's events while it works (the print job does
    // while it spools): no other route, and no second send, may start from this
    // page meanwhile.
    EnableWindow(FALSE);
    const RouteOutcome outcome = m_routeList[nRoute].send(*m_routes[nRoute]);
    EnableWindow(TRUE);
    if (outcome.kind == RouteOutcome::Kind::Failed)
        ReportFailure(outcome.messageId != 0 ? LoadResourceString(outcome.messageId).c_str() : nullptr);
    else if (outcome.kind == RouteOutcome::Kind::Sent && outcome.thankUser)
        CompleteRegistration();
    else if (outcome.kind == RouteOutcome::Kind::Sent)
        OnOK();
}

void CCompleteRegDlg::OnBack()
{
    EndDialog(IDC_BACK);
}

void CCompleteRegDlg::OnDestroy()
{
    // The routes go with the window, whatever the way out, in the list's order.
    for (std::unique_ptr<CTransmitMechanism>& route : m_routes)
        route.reset();
    m_routes.clear();
}
