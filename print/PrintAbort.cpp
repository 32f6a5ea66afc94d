#include "print/PrintAbort.h"

#include "platform/ui/Application.h"

int* g_pPrintAbortFlag = nullptr;
CDialog* g_pPrintCancelWindow = nullptr;

BOOL PrintAbortProc(CDeviceContext*, int)
{
    if (g_pPrintAbortFlag == nullptr)
        return TRUE;
    // The toolkit routes the cancel window's keys and clicks to it, as to every other window.
    if (*g_pPrintAbortFlag == 0)
        ui::Application::PumpPendingEvents();
    return *g_pPrintAbortFlag != 0 ? FALSE : TRUE;
}
