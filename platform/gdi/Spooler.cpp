#include "platform/gdi/Spooler.h"

#include "platform/gdi/PrintBackend.h"
#include "platform/gdi/PrintModule.h"

bool IsPrintSpoolerAvailable()
{
    CPrintBackend* backend = LoadPrintBackend();
    return backend != nullptr && backend->IsSpoolerAvailable();
}
