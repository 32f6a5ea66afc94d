#include "platform/ui/Application.h"

#include "platform/i18n/ToolkitTranslations.h"
#include "platform/text/Text.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Images.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/SingleInstance.h"

#include <QApplication>
#include <QIcon>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace ui::detail {
struct ApplicationState {
    std::unique_ptr<QApplication> application;
};
}  // namespace ui::detail

namespace {

CWinApp* g_pApp = nullptr;
bool g_noDisplay = false;
HICON g_applicationIcon = nullptr;

// The toolkit's application of CWinApp::Run, made when the first window needs it.
// It gets its own copy of the arguments, the program's name alone: the toolkit
// takes options such as -reverse or -platform out of the arguments it is given,
// and every argument belongs to the program.
struct OwnApplication {
    explicit OwnApplication(const char* name) : programName(name), argv{programName.data(), nullptr}
    {
        application = std::make_unique<QApplication>(argc, argv);
    }
    std::string programName;
    int argc = 1;
    char* argv[2];
    std::unique_ptr<QApplication> application;
};
// Deliberately not a static object: the toolkit ends the process with exit() when
// it loses its display, and an application destroyed by the exit handlers, under
// a dialog's running modal loop, crashes.
OwnApplication* g_ownApplication = nullptr;

// Registered after the toolkit's own exit handlers, so it runs before them. The
// application still exists only when exit() came from inside the toolkit (the
// display went away): the rest of the process is left as it is.
void EndWithoutTearingDownToolkit()
{
    if (!g_ownApplication)
        return;
    std::fprintf(stderr, "%s: the display connection was lost; the wizard ends\n",
                 g_ownApplication->programName.c_str());
    std::fflush(nullptr);
    std::_Exit(ui::kExitDisplayLost);
}

void DestroyOwnApplication()
{
    if (!g_ownApplication)
        return;
    ui::Application::DiscardClosedWindows();
    ui::detail::StopWatchingSessionEnd();
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

std::string ProgramName(const CWinApp* app)
{
    if (app == nullptr || app->Argc() < 1 || app->Argv()[0] == nullptr)
        return "kestrin";
    return app->Argv()[0];
}

void ApplyApplicationIcon()
{
    QIcon icon;
    if (g_applicationIcon) {
        for (const QImage& image : ui::detail::DecodeIconGroup(g_applicationIcon->data, g_applicationIcon->size))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);
}

std::function<void(DWORD, DWORD)>& BeepObserver()
{
    static std::function<void(DWORD, DWORD)> observer;
    return observer;
}

bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

namespace ui {

namespace detail {
bool NoDisplay()
{
    return g_noDisplay;
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Installers run the program with switches and no desktop: it starts without
    // a display then, and any window it would show is refused (CDialog::DoModal).
    if (!DisplayAvailable()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        g_noDisplay = true;
        // The toolkit's warnings about the missing desktop session mean nothing here.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
    }
    g_ownApplication = new OwnApplication(ProgramName(g_pApp).c_str());
    static const bool atExitRegistered = std::atexit(EndWithoutTearingDownToolkit) == 0;
    (void)atExitRegistered;
    WatchSessionEnd();
    WatchFrontRequests();
    if (g_pApp)
        QCoreApplication::setApplicationName(QString::fromStdString(ToUtf8(g_pApp->m_strAppName)));
    ApplyApplicationIcon();
    i18n::InstallToolkitTranslations();
}
}  // namespace detail

Application::Application(int& argc, char** argv) : m_state(std::make_unique<detail::ApplicationState>())
{
    m_state->application = std::make_unique<QApplication>(argc, argv);
}

Application::~Application()
{
    DiscardClosedWindows();
}

void Application::DiscardClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Application::PumpPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool DisplayAvailable()
{
    if (EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"))
        return true;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && *platform && std::string(platform).rfind("xcb", 0) != 0 &&
           std::string(platform).rfind("wayland", 0) != 0;
}

void SetBeepObserver(std::function<void(DWORD, DWORD)> observer)
{
    BeepObserver() = std::move(observer);
}

}  // namespace ui

BOOL Beep(DWORD dwFreq, DWORD dwDuration)
{
    // The desktop's bell has no pitch or length; a silent system is not an error.
    if (QCoreApplication::instance())
        QApplication::beep();
    if (const auto& observer = BeepObserver())
        observer(dwFreq, dwDuration);
    return TRUE;
}

CWinApp::CWinApp(const char16_t* pszAppName) : m_strAppName(pszAppName ? pszAppName : u"")
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetApplicationIcon(HICON hIcon)
{
    g_applicationIcon = hIcon;
    if (QCoreApplication::instance())
        ApplyApplicationIcon();
}

int CWinApp::Run(int argc, char** argv)
{
    m_argc = argc;
    m_argv = argv;
    if (m_strAppName.empty() && argc > 0) {
        const std::string program = argv[0];
        m_strAppName = FromUtf8(program.substr(program.rfind('/') + 1));
    }
    // The toolkit is started by the first window: a run that shows none (an
    // installer's switches) needs no display and hears nothing from it.
    InitInstance();  // FALSE: no event loop follows; the application ends here
    m_pMainWnd = nullptr;
    const int exitCode = ExitInstance();
    DestroyOwnApplication();
    // Ended by the session: the process ends by the signal, as its sender expects.
    if (const int signalNumber = ui::EndRequestSignal(); signalNumber != 0) {
        std::fflush(nullptr);
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
    return exitCode;
}
