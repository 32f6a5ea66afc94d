/*
 * Draws each document through a QPainter into a PDF held by m_pOutput, which is either committed
 * as a file or submitted to CUPS when the document ends. DoStartDoc builds output, writer and
 * painter in that order, and they are taken down in reverse, because each writes through the one
 * before it. Text is measured on a second PDF writer of the same resolution that exists from
 * construction, so fonts can be realised and text measured while no document is open.
 */
#include "platform/gdi/QtPrinterDC.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

namespace {

// What the device's own font is when nothing else is asked for.
constexpr double kDefaultPointSize = 10.0;

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CQtPrinterDC::CQtPrinterDC(PrinterTarget target)
    : m_target(std::move(target)), m_pMetricsBuffer(std::make_unique<QBuffer>())
{
    // The margins become device units at 600 per inch, so half an inch gives 300. DoStartDoc
    // shifts the painter by this origin.
    const QMargins margins = m_target.pageLayout.marginsPixels(kUnitsPerInch);
    m_origin = QPoint(margins.left(), margins.top());
    m_pMetricsDevice = std::make_unique<QPdfWriter>(m_pMetricsBuffer.get());
    m_pMetricsDevice->setResolution(kUnitsPerInch);
    m_font = Realise(LOGFONT{});
}

CQtPrinterDC::~CQtPrinterDC()
{
    // The abort has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's DoAbortDoc and its members are gone.
    if (InDocument())
        AbortDoc();
}

int CQtPrinterDC::GetDeviceCaps(int index) const
{
    const QRect paper = m_target.pageLayout.fullRectPixels(kUnitsPerInch);
    const QRect printable = m_target.pageLayout.paintRectPixels(kUnitsPerInch);
    switch (index) {
    case PHYSICALWIDTH: return paper.width();
    case PHYSICALHEIGHT: return paper.height();
    case HORZRES: return printable.width();
    case VERTRES: return printable.height();
    case LOGPIXELSX:
    case LOGPIXELSY: return kUnitsPerInch;
    default: return 0;
    }
}

QString CQtPrinterDC::DocumentFileName(const QString& file, int n)
{
    // With "a.b.pdf" and n = 3 the result is "a.b-3.pdf" in the same folder, as only the last
    // suffix is split off.
    if (n <= 1)
        return file;
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    return info.dir().filePath(info.completeBaseName() + "-" + QString::number(n) + suffix);
}

bool CQtPrinterDC::DoStartDoc(const std::u16string& docName)
{
    // Counted before the name is built, so the first document gets n = 1 and the chosen name
    // itself. A document that fails to open still uses up its number.
    ++m_nDocuments;
    if (m_target.printerName.isEmpty())
        m_pOutput = std::make_unique<QSaveFile>(DocumentFileName(m_target.outputFile, m_nDocuments));
    else
        m_pOutput = std::make_unique<QTemporaryFile>();
    if (!m_pOutput->open(QIODevice::WriteOnly)) {
        m_pOutput.reset();
        return false;
    }
    m_pWriter = std::make_unique<QPdfWriter>(m_pOutput.get());
    m_pWriter->setResolution(kUnitsPerInch);
    // The margins are zero so that the painter covers the whole paper; the translation below then
    // places the origin. With the real margins here as well, the offset would be applied twice.
    m_pWriter->setPageLayout(
        QPageLayout(m_target.pageLayout.pageSize(), m_target.pageLayout.orientation(), QMarginsF()));
    m_pWriter->setTitle(ToQString(docName));
    m_pWriter->setCreator(QStringLiteral("Kestrin"));
    if (!m_painter.begin(m_pWriter.get())) {
        CloseDocument();
        return false;
    }
    m_painter.translate(m_origin);
    m_strDocName = docName;
    m_bFirstPage = true;
    return true;
}

bool CQtPrinterDC::DoEndDoc()
{
    // Ending the painter writes the closing part of the PDF, so it must precede the commit or the
    // submission.
    m_painter.end();
    m_pWriter.reset();
    bool handedOn = false;
    // The type of the output tells the two targets apart. A temporary file is flushed first
    // because CUPS opens it by name and would miss data still buffered here, and it is dropped
    // only after submission, since dropping it deletes it.
    if (auto* file = dynamic_cast<QSaveFile*>(m_pOutput.get()))
        handedOn = file->commit();
    else if (m_pOutput->flush())
        handedOn = SubmitToPrinter(m_pOutput->fileName(), m_strDocName);
    m_pOutput.reset();
    return handedOn;
}

void CQtPrinterDC::DoAbortDoc()
{
    CloseDocument();
}

// Also cleans up after a failed begin in DoStartDoc, when the painter is not active; hence the
// check before ending it.
void CQtPrinterDC::CloseDocument()
{
    if (m_painter.isActive())
        m_painter.end();
    m_pWriter.reset();
    if (auto* file = dynamic_cast<QSaveFile*>(m_pOutput.get()))
        file->cancelWriting();
    // Dropping the output discards it: a save file is not committed, a temporary file is removed.
    m_pOutput.reset();
}

bool CQtPrinterDC::DoStartPage()
{
    // A PDF writer already has its first page open once painting begins, so calling newPage for it
    // would put a blank page in front.
    if (m_bFirstPage) {
        m_bFirstPage = false;
        return true;
    }
    return m_pWriter->newPage();
}

bool CQtPrinterDC::DoEndPage()
{
    return true;
}

SIZE CQtPrinterDC::DoMeasure(std::u16string_view text)
{
    const QFontMetrics metrics(m_font, m_pMetricsDevice.get());
    return SIZE{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void CQtPrinterDC::DoSelectFont(const LOGFONT& font)
{
    m_font = Realise(font);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

bool CQtPrinterDC::DoTextOut(int x, int y, std::u16string_view text)
{
    const QFontMetrics metrics(m_font, m_pMetricsDevice.get());
    // The caller's y is the top of the character cell, but Qt draws from the baseline: with y =
    // 100 and an ascent of 80, the baseline lies at 180.
    m_painter.drawText(QPoint(x, y + metrics.ascent()), ToQString(text));
    return true;
}

QFont CQtPrinterDC::Realise(const LOGFONT& font) const
{
    QFont realised(QStringLiteral("Sans Serif"));
    // Plain glyphs: no "fi" ligatures, so the printed text reads back as typed.
    realised.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // A weight of 0 means no preference and becomes normal; others are clamped to the 1 to 1000
    // that Qt accepts.
    realised.setWeight(
        static_cast<QFont::Weight>(std::clamp<LONG>(font.lfWeight == 0 ? FW_NORMAL : font.lfWeight, 1, 1000)));
    realised.setItalic(font.lfItalic != 0);
    realised.setUnderline(font.lfUnderline != 0);
    if (font.lfHeight == 0) {
        // 10 points at 600 units per inch are 10 * 600 / 72 = 83.3, so 83 pixels.
        realised.setPixelSize(std::max(1, static_cast<int>(std::lround(kDefaultPointSize * kUnitsPerInch / 72.0))));
        return realised;
    }
    // A negative height asks for the size of the characters without the cell's extra leading,
    // which is what a pixel size sets, so it is used directly.
    const int asked = std::abs(static_cast<int>(font.lfHeight));
    realised.setPixelSize(asked);
    if (font.lfHeight < 0)
        return realised;
    // A positive height is the whole character cell: shrink the face until its cell fits.
    const int cell = QFontMetrics(realised, m_pMetricsDevice.get()).height();
    // Scales on the assumption that the cell grows in proportion to the pixel size: asked for 120
    // with a cell of 140, it sets 120 * 120 / 140, rounded to 103. The test for a positive cell
    // guards the division.
    if (cell > 0 && cell != asked)
        realised.setPixelSize(std::max(1, static_cast<int>(std::lround(double(asked) * asked / cell))));
    return realised;
}

bool CQtPrinterDC::SubmitToPrinter(const QString& file, const std::u16string& title) const
{
    cups_option_t* options = nullptr;
    int count = 0;
    const char* sides = !m_target.twoSided   ? "one-sided"
                        : m_target.shortEdge ? "two-sided-short-edge"
                                             : "two-sided-long-edge";
    // cupsAddOption may move the array and returns the new count, so both values must be carried
    // from call to call and on to cupsFreeOptions.
    count = cupsAddOption("sides", sides, count, &options);
    if (m_target.grayScale)
        count = cupsAddOption("print-color-mode", "monochrome", count, &options);
    // The UTF-8 temporaries live until this statement ends, which keeps their pointers valid for
    // the call. The result is a job number, or 0 on failure.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_target.printerName.toUtf8().constData(),
                                   file.toUtf8().constData(), ToQString(title).toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    return job > 0;
}
