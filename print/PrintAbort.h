#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/DeviceContext.h"

class CDialog;

// The state of the one print job that can run at a time, read by the abort
// procedure. Only meaningful while a job runs.
extern int* g_pPrintAbortFlag;
extern CDialog* g_pPrintCancelWindow;

// Keeps the application's windows (the cancel window above all) responsive
// while a document spools: handles every pending event until there is none
// or the job has been cancelled. FALSE ends the job.
BOOL PrintAbortProc(CDeviceContext* hdc, int error);
