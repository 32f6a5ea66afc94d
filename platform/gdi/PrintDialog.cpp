#include "platform/gdi/PrintDialog.h"

#include "platform/gdi/PrintDialogTesting.h"
#include "platform/gdi/QtPrinterDC.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// A file gets the resolution of a good office printer, so that the form's
// heights in device units print at the sizes a printer would show.
constexpr int kFileDpi = 600;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;

std::function<void(CPrintDialogDriver&)>& TestHook()
{
    static std::function<void(CPrintDialogDriver&)> hook;
    return hook;
}

std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)>& DCFactory()
{
    static std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)> factory;
    return factory;
}

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

bool PrintsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

PrinterTarget TargetOf(const QPrinter& printer)
{
    PrinterTarget target;
    target.pageLayout = printer.pageLayout();
    if (PrintsToFile(printer)) {
        target.outputFile = printer.outputFileName();
        target.dpi = kFileDpi;
        target.pageLayout.setMinimumMargins(QMarginsF());
        target.pageLayout.setMargins(QMarginsF());
        return target;
    }
    target.printerName = printer.printerName();
    target.dpi = std::clamp(printer.resolution(), kMinDpi, kMaxDpi);
    target.twoSided = printer.duplex() == QPrinter::DuplexLongSide || printer.duplex() == QPrinter::DuplexShortSide;
    target.shortEdge = printer.duplex() == QPrinter::DuplexShortSide;
    target.grayScale = printer.colorMode() == QPrinter::GrayScale;
    return target;
}

} // namespace

struct CPrintDialogDriver::Impl {
    QPrintDialog& dialog;

    template <class T>
    T* Child(const char* name) const
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    bool Offers(const char* name) const
    {
        const auto* button = Child<QAbstractButton>(name);
        return button != nullptr && button->isVisibleTo(&dialog) && button->isEnabled();
    }
};

CPrintDialogDriver::CPrintDialogDriver(Impl& impl)
    : m_impl(impl)
{
}

std::vector<std::u16string> CPrintDialogDriver::Destinations() const
{
    std::vector<std::u16string> names;
    if (const auto* printers = m_impl.Child<QComboBox>("printers")) {
        for (int i = 0; i < printers->count(); ++i) {
            if (!printers->itemText(i).isEmpty())
                names.push_back(FromQString(printers->itemText(i)));
        }
    }
    return names;
}

bool CPrintDialogDriver::ChoosePrinter(std::u16string_view name)
{
    auto* printers = m_impl.Child<QComboBox>("printers");
    const int index = printers != nullptr ? printers->findText(ToQString(name)) : -1;
    if (index < 0)
        return false;
    printers->setCurrentIndex(index);
    return true;
}

bool CPrintDialogDriver::ChooseFile(std::u16string_view path)
{
    auto* printers = m_impl.Child<QComboBox>("printers");
    auto* fileName = m_impl.Child<QLineEdit>("filename");
    if (printers == nullptr || fileName == nullptr || !m_impl.dialog.testOption(QAbstractPrintDialog::PrintToFile))
        return false;
    // The file entry is always the last one.
    printers->setCurrentIndex(printers->count() - 1);
    fileName->setText(ToQString(path));
    return true;
}

bool CPrintDialogDriver::SetCopies(int copies)
{
    auto* spin = m_impl.Child<QSpinBox>("copies");
    if (spin == nullptr || copies < spin->minimum() || copies > spin->maximum())
        return false;
    spin->setValue(copies);
    return true;
}

bool CPrintDialogDriver::OffersPageRanges() const
{
    return m_impl.Offers("printRange");
}

bool CPrintDialogDriver::OffersSelection() const
{
    return m_impl.Offers("printSelection");
}

bool CPrintDialogDriver::OffersPrintToFile() const
{
    const auto* printers = m_impl.Child<QComboBox>("printers");
    return printers != nullptr && m_impl.dialog.testOption(QAbstractPrintDialog::PrintToFile);
}

void CPrintDialogDriver::Ok()
{
    m_impl.dialog.accept();
}

void CPrintDialogDriver::Cancel()
{
    m_impl.dialog.reject();
}

void SetPrintDialogTestHook(std::function<void(CPrintDialogDriver&)> hook)
{
    TestHook() = std::move(hook);
}

void SetPrinterDCFactoryForTests(std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)> factory)
{
    DCFactory() = std::move(factory);
}

CPrintDialog::CPrintDialog(DWORD flags)
    : m_flags(flags)
{
}

CPrintDialog::~CPrintDialog() = default;

int CPrintDialog::DoModal()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, (m_flags & PD_NOPAGENUMS) == 0);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, (m_flags & PD_NOSELECTION) == 0);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    if (TestHook()) {
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog] {
                CPrintDialogDriver::Impl impl{dialog};
                CPrintDialogDriver driver(impl);
                TestHook()(driver);
                if (dialog.isVisible()) {
                    std::fputs("print dialog left open by the test hook: cancelled\n", stderr);
                    dialog.reject();
                }
            },
            Qt::QueuedConnection);
    }
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;

    m_nCopies = static_cast<std::uint16_t>(std::clamp(printer.copyCount(), 1, int(std::numeric_limits<std::uint16_t>::max())));
    if ((m_flags & PD_RETURNDC) == 0)
        return IDOK;
    if (DCFactory()) {
        const PrinterChoice choice{FromQString(printer.printerName()),
            PrintsToFile(printer) ? FromQString(printer.outputFileName()) : std::u16string(), m_nCopies};
        m_pDC = DCFactory()(choice);
    } else {
        m_pDC = std::make_unique<CQtPrinterDC>(TargetOf(printer));
    }
    return IDOK;
}

std::unique_ptr<CDeviceContext> CPrintDialog::TakePrinterDC()
{
    return std::move(m_pDC);
}
