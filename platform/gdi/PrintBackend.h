#pragma once

// Internal to platform/: what the print module offers the program. The module
// (Qt print support and libcups) is loaded the first time printing is asked
// about, so that starting the program never pays for it.

#include "platform/base/Types.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrintDialogTesting.h"

#include <cstdint>
#include <functional>
#include <memory>

using PrintDialogHook = std::function<void(CPrintDialogDriver&)>;
using PrinterDCFactory = std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)>;

// What a run of the print dialog gave.
struct PrintDialogOutcome {
    int result = 0;  // IDOK, IDCANCEL, or 0 when the dialog cannot run
    std::uint16_t copies = 1;
    std::unique_ptr<CDeviceContext> dc;  // after OK with PD_RETURNDC
};

class CPrintBackend {
public:
    // True when the print scheduler answers (see Spooler.h).
    virtual bool IsSpoolerAvailable() = 0;
    // Runs the system's print dialog. `hook`, when set, plays the user;
    // `factory`, when set, makes the device context in place of the real one.
    virtual PrintDialogOutcome RunPrintDialog(DWORD flags, const PrintDialogHook& hook,
                                              const PrinterDCFactory& factory) = 0;

protected:
    ~CPrintBackend() = default;
};

// The module's one export: its backend, or null when the module was built
// against another version of this interface. Bump the version whenever the
// interface or the types it passes change.
inline constexpr int kPrintBackendVersion = 1;
inline constexpr const char* kPrintBackendEntry = "KestrinPrintBackend";
extern "C" using PrintBackendEntry = CPrintBackend * (*)(int version);
