#pragma once

#include "platform/gdi/DC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "print/ReportLine.h"

#include <memory>

class CDialog;

// Lays the form's items out on pages: one font per item, lines split at "\n",
// columns at "\t", page breaks by measured line height, no margins. The order
// of the virtual operations is fixed.
class CRegPrinter {
public:
    CRegPrinter();

    CRegPrinter(const CRegPrinter&) = delete;
    CRegPrinter& operator=(const CRegPrinter&) = delete;

    // Device units, y downwards; `hdc` is not used.
    virtual void PrepareDC(CDC* dc, CDeviceContext* hdc);
    // The item's own font, or null for an item printed in the current font.
    virtual CFont* CreateLineFont(const CReportLine* item);
    virtual ~CRegPrinter();
    // Prints one copy of the list as one document on `hdc`.
    virtual void Print(const CReportLineList& list, CDeviceContext* hdc);
    virtual CDC* GetPrinterDC();
    // Hands the running job's abort flag and cancel window to the abort procedure.
    virtual void SetAbortState(int* pAbortFlag, CDialog* pCancelWindow);

    // True once a document could not be started or handed on to its printer or file.
    bool Failed() const { return m_bFailed; }

private:
    struct PageState;

    void PrintItem(const CReportLine& item, PageState& page);
    void PrintLine(const char16_t* line, LONG columns, LONG height, PageState& page);

    std::unique_ptr<CDC> m_pDC;
    CFont m_lineFont;
    bool m_bFailed = false;
};
