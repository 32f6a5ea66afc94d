#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/DeviceContext.h"

class CDialog;

// The one print job that can run at a time, as its abort procedure sees it.
struct PrintJobState {
    int* pAbortFlag = nullptr;         // non-zero once the job is cancelled
    CDialog* pCancelWindow = nullptr;  // while the cancel window is up
};

// The abort procedure carries no context, so it reaches the running job's
// record through this, the only print state that is global: set when a job
// starts, null once it has ended.
extern PrintJobState* g_pPrintJob;

// Makes `job` the running one for the lifetime of the scope.
class CPrintJobScope {
public:
    explicit CPrintJobScope(PrintJobState& job) { g_pPrintJob = &job; }
    ~CPrintJobScope() { g_pPrintJob = nullptr; }

    CPrintJobScope(const CPrintJobScope&) = delete;
    CPrintJobScope& operator=(const CPrintJobScope&) = delete;
};

// Keeps the application's windows (the cancel window above all) responsive
// while a document spools: handles every pending event until there is none
// or the job has been cancelled. FALSE ends the job.
BOOL PrintAbortProc(CDeviceContext* hdc, int error);
