#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <memory>

inline constexpr DWORD PD_NOSELECTION = 0x0004;
inline constexpr DWORD PD_NOPAGENUMS = 0x0008;
inline constexpr DWORD PD_RETURNDC = 0x0100;

// The system's print dialog: a printer or a PDF file, and the number of
// copies. The printer objects (which contact the print scheduler) exist only
// while the dialog runs and in the device context it returns.
class CPrintDialog {
public:
    explicit CPrintDialog(DWORD flags);
    ~CPrintDialog();

    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK, IDCANCEL, or 0 when the dialog cannot run (no user interface).
    int DoModal();
    // After OK with PD_RETURNDC: the chosen device's context, now the caller's; else null.
    std::unique_ptr<CDeviceContext> TakePrinterDC();
    // The copies asked for, at least 1; each copy is printed as a document of its own.
    std::uint16_t GetCopies() const { return m_nCopies; }

private:
    DWORD m_flags;
    std::uint16_t m_nCopies = 1;
    std::unique_ptr<CDeviceContext> m_pDC;
};
