/*
 * Runs the print dialog through the separately loaded backend and keeps its outcome for the caller
 * to collect. The test hook and the device-context factory are process-wide and are passed to
 * every run until replaced.
 */
#include "platform/gdi/PrintDialog.h"

#include "platform/gdi/PrintBackend.h"
#include "platform/gdi/PrintModule.h"

namespace {

PrintDialogHook& TestHook()
{
    static PrintDialogHook hook;
    return hook;
}

PrinterDCFactory& DCFactory()
{
    static PrinterDCFactory factory;
    return factory;
}

}  // namespace

void SetPrintDialogTestHook(std::function<void(CPrintDialogDriver&)> hook)
{
    TestHook() = std::move(hook);
}

void SetPrinterDCFactoryForTests(std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)> factory)
{
    DCFactory() = std::move(factory);
}

CPrintDialog::CPrintDialog(DWORD flags) : m_flags(flags) {}

CPrintDialog::~CPrintDialog() = default;

int CPrintDialog::DoModal()
{
    CPrintBackend* backend = LoadPrintBackend();
    if (backend == nullptr)
        return 0;
    PrintDialogOutcome outcome = backend->RunPrintDialog(m_flags, TestHook(), DCFactory());
    m_nCopies = outcome.copies;
    m_pDC = std::move(outcome.dc);
    return outcome.result;
}

std::unique_ptr<CDeviceContext> CPrintDialog::TakePrinterDC()
{
    // Moving out leaves the member null, so a second call gives null until DoModal stores another
    // context.
    return std::move(m_pDC);
}
