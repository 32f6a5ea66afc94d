#pragma once

#include "platform/base/Types.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <string>

namespace ui::detail {
struct ApplicationState;
}  // namespace ui::detail

namespace ui {

// The toolkit's application for this process: create one before any dialog and
// keep it until the last dialog is gone. Tests create one in their main.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Deletes the windows that modeless dialogs destroyed from their own handlers.
    static void DiscardClosedWindows();
    // Handles pending window-system events without waiting (a print job's abort procedure).
    static void PumpPendingEvents();

private:
    std::unique_ptr<detail::ApplicationState> m_state;
};

// The exit status of a process whose display went away under its windows.
inline constexpr int kExitDisplayLost = 5;

// True when a display is reachable (or the offscreen platform is chosen).
bool DisplayAvailable();

}  // namespace ui

// The application object: Run calls InitInstance once; when it returns FALSE the
// application ends without entering an event loop of its own.
class CWinApp {
public:
    explicit CWinApp(const char16_t* pszAppName = nullptr);
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Builds the toolkit's application, runs InitInstance and ExitInstance; returns the exit code.
    int Run(int argc, char** argv);

    // The window icon of every dialog of the application.
    void SetApplicationIcon(HICON hIcon);
    HICON LoadIcon(const ImageResource& icon) const { return &icon; }

    int Argc() const { return m_argc; }
    const char* const* Argv() const { return m_argv; }

    std::u16string m_strAppName;
    CDialog* m_pMainWnd = nullptr;

private:
    int m_argc = 0;
    char** m_argv = nullptr;
};

// The one application object, null before it is constructed.
CWinApp* AfxGetApp();
