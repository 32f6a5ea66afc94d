#include "print/PrintAbort.h"

#include "platform/ui/Application.h"

PrintJobState* g_pPrintJob = nullptr;

BOOL PrintAbortProc(CDeviceContext*, int)
{
    if (g_pPrintJob == nullptr || g_pPrintJob->pAbortFlag == nullptr)
        return TRUE;
    const int& abortFlag = *g_pPrintJob->pAbortFlag;
    // The toolkit routes the cancel window's keys and clicks to it, as to every other window.
    if (abortFlag == 0)
        ui::Application::PumpPendingEvents();
    return abortFlag != 0 ? FALSE : TRUE;
}
