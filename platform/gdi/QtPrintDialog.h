#pragma once

// Internal to the print module: the system's print dialog, QPrintDialog.

#include "platform/gdi/PrintBackend.h"

PrintDialogOutcome RunQtPrintDialog(DWORD flags, const PrintDialogHook& hook, const PrinterDCFactory& factory);
