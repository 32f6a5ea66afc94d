#pragma once

// Internal to platform/: the Qt backend of CDeviceContext.

#include "platform/gdi/DeviceContext.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <QString>

#include <memory>

class QBuffer;
class QFileDevice;

// Where the documents of a print go and how the pages look: either a CUPS
// printer or a PDF file, as the print dialog chose.
struct PrinterTarget {
    QString printerName;  // empty when printing to a file
    QString outputFile;
    QPageLayout pageLayout;  // the paper; its margins are the printer's unprintable edges
    bool twoSided = false;
    bool shortEdge = false;
    bool grayScale = false;
};

// Each document is drawn into a PDF and handed on only when it ends: a file is
// replaced atomically, a printer gets the job through the CUPS scheduler. An
// aborted document leaves nothing behind, so a cancelled job never prints.
// Device units are a fixed 600 per inch, whatever the printer's own resolution
// (the PDF handed on is drawn in vectors), so that the form's heights, given in
// device units, print at the same size on every printer. The origin is the
// top-left corner of the printable area; the physical size is the whole paper.
class CQtPrinterDC : public CDeviceContext {
public:
    static constexpr int kUnitsPerInch = 600;

    explicit CQtPrinterDC(PrinterTarget target);
    ~CQtPrinterDC() override;

    int GetDeviceCaps(int index) const override;

    // The file that the n-th document (from 1) is written to: the chosen file
    // for the first, "name-n.ext" next to it for the later copies.
    static QString DocumentFileName(const QString& file, int n);

protected:
    bool DoStartDoc(const std::u16string& docName) override;
    bool DoEndDoc() override;
    void DoAbortDoc() override;
    bool DoStartPage() override;
    bool DoEndPage() override;
    SIZE DoMeasure(std::u16string_view text) override;
    void DoSelectFont(const LOGFONT& font) override;
    bool DoTextOut(int x, int y, std::u16string_view text) override;

private:
    QFont Realise(const LOGFONT& font) const;
    bool SubmitToPrinter(const QString& file, const std::u16string& title) const;
    void CloseDocument();

    PrinterTarget m_target;
    QPoint m_origin;
    std::unique_ptr<QBuffer> m_pMetricsBuffer;
    std::unique_ptr<QPdfWriter> m_pMetricsDevice;
    std::unique_ptr<QFileDevice> m_pOutput;
    std::unique_ptr<QPdfWriter> m_pWriter;
    QPainter m_painter;
    QFont m_font;
    std::u16string m_strDocName;
    int m_nDocuments = 0;
    bool m_bFirstPage = true;
};
