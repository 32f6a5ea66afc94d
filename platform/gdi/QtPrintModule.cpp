// The print module's one export: the Qt print backend (Qt print support and
// libcups), which the program loads the first time printing is asked about.

#include "platform/gdi/PrintBackend.h"
#include "platform/gdi/QtPrintDialog.h"
#include "platform/gdi/QtSpooler.h"

namespace {

class CQtPrintBackend final : public CPrintBackend {
public:
    bool IsSpoolerAvailable() override { return CupsSchedulerAnswers(); }
    PrintDialogOutcome RunPrintDialog(DWORD flags, const PrintDialogHook& hook,
                                      const PrinterDCFactory& factory) override
    {
        return RunQtPrintDialog(flags, hook, factory);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CPrintBackend* KestrinPrintBackend(int version)
{
    static CQtPrintBackend backend;
    return version == kPrintBackendVersion ? &backend : nullptr;
}
