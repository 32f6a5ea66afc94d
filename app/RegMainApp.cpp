#include "app/RegMainApp.h"

#include "app/CommandLineHelp.h"
#include "app/RegCommandLineInfo.h"
#include "app/WaitingAgent.h"
#include "data/IRavIrezo.h"
#include "platform/com/Com.h"
#include "platform/files/PrivatePages.h"
#include "platform/ui/SingleInstance.h"
#include "res/Images.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "transmit/RegistrationSettings.h"
#include "wizard/MessageDlg.h"
#include "wizard/WelcomeDlg.h"

#include <cstdio>
#include <memory>

namespace {

// Made on the first InitInstance and never freed: a probe still connecting reads it
// until the process ends.
ProbeContext* g_pProbeContext = nullptr;

void StartConnectionProbe()
{
    if (!g_pProbeContext)
        g_pProbeContext = new ProbeContext;
    std::u16string server;
    ReadRegistrationSetting(server, u"Server", IDS_DEFAULT_SERVER);
    g_pProbeContext->strServer = server;
    g_pProbeContext->nThreadMarker.store(BeginDetachedThread(ConnectionProbeProc, g_pProbeContext));
}

// The exit status, for installers that call the program with switches.
constexpr int kExitAccepted = 0;     // every switch stored (or no switches)
constexpr int kExitRefused = 1;      // the agent refused a switch, or could not store it
constexpr int kExitNotHandedOn = 2;  // a value before the first switch: nothing handed on
constexpr int kExitNoAgent = 3;      // the registration agent could not be created
constexpr int kExitNoWindow = 4;     // the wizard could not open its window (no display)

int ExitStatusOf(HandOver handOver)
{
    switch (handOver) {
    case HandOver::Refused: return kExitRefused;
    case HandOver::Abandoned: return kExitNotHandedOn;
    default: return kExitAccepted;
    }
}

void ShowAgentError()
{
    CMessageDlg message;
    message.SetText(LoadResourceString(IDS_AGENT_ERROR).c_str());
    message.DoModal();
}

}  // namespace

CRegMainApp::CRegMainApp() : CWinApp(u"KestrinRegMain") {}

const ProbeContext* CRegMainApp::GetProbeContext()
{
    return g_pProbeContext;
}

BOOL CRegMainApp::InitInstance()
{
    if (IsHelpRequest(Argc(), Argv())) {
        PrintHelp(stdout);
        m_nExitCode = kExitAccepted;
        return FALSE;
    }
    // The probe first: it is the one step that waits on the network.
    StartConnectionProbe();
    SetApplicationIcon(LoadIcon(g_icon128));

    m_nExitCode = kExitNoAgent;
    if (SUCCEEDED(CoInitialize(nullptr))) {
        const HRESULT hr = CoCreateInstance(CLSID_RavIrezo, nullptr, CLSCTX_INPROC_SERVER, IID_IRavIrezo,
                                            reinterpret_cast<void**>(&g_pAgent));
        if (SUCCEEDED(hr) && g_pAgent) {
            auto commandLine = std::make_unique<CRegCommandLineInfo>(g_pAgent);
            ParseCommandLine(*commandLine, Argc(), Argv());
            m_nExitCode = ExitStatusOf(commandLine->GetHandOver());
            // A second start brings the user's running wizard to the front instead.
            if ((!commandLine->HasParameters() || commandLine->IsActivate()) && ui::BecomeTheUsersOnlyWizard()) {
                // Pages an earlier run handed to the browser have been read by now.
                RemoveStalePrivatePages();
                IRavIrezo* const agent = g_pAgent;
                CWaitingAgent waitingAgent(agent);
                g_pAgent = &waitingAgent;
                CWelcomeDlg welcome;
                m_pMainWnd = &welcome;
                // -1: the page could not be shown (no display); DoModal has said why.
                if (welcome.DoModal() == -1)
                    m_nExitCode = kExitNoWindow;
                m_pMainWnd = nullptr;
                g_pAgent = agent;
            }
            g_pAgent->Release();
            g_pAgent = nullptr;
            commandLine.reset();
        } else {
            g_pAgent = nullptr;
            CRegCommandLineInfo commandLine(nullptr);
            ParseCommandLine(commandLine, Argc(), Argv());
            if (!commandLine.HasParameters())
                ShowAgentError();
            else
                std::fprintf(stderr,
                             "kestrinreg: the registration agent cannot be created (0x%08X); "
                             "nothing is handed to it\n",
                             static_cast<unsigned>(hr));
        }
        CoUninitialize();
    }

    // The probe is neither waited for nor touched: only its marker is cleared.
    if (g_pProbeContext->nThreadMarker.load() != 0)
        g_pProbeContext->nThreadMarker.store(0);
    return FALSE;
}

int CRegMainApp::ExitInstance()
{
    CWinApp::ExitInstance();
    return m_nExitCode;
}
