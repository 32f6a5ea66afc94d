/*
 * Shows Qt's print dialog and turns the user's choice into a result, a copy count and, on request,
 * a device context. RunQtPrintDialog sets the options from the flags, runs the modal loop and
 * reads the answer back from the QPrinter that the dialog edits. A test hook, when given, runs
 * inside that loop and plays the user through the driver class, which finds the dialog's widgets
 * by object name. TargetOf copies the printer's settings, since the QPrinter ends with the call.
 */
#include "platform/gdi/QtPrintDialog.h"

#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/QtPrinterDC.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

QString ToQString(std::u16string_view text)
{
    // The length is passed because a view need not end in a NUL.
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
        // The minimum goes first, because a page layout in its standard mode rejects margins
        // smaller than its minimum.
        target.pageLayout.setMinimumMargins(QMarginsF());
        target.pageLayout.setMargins(QMarginsF());
        return target;
    }
    target.printerName = printer.printerName();
    // Any other duplex setting, the automatic one included, counts as one-sided.
    target.twoSided = printer.duplex() == QPrinter::DuplexLongSide || printer.duplex() == QPrinter::DuplexShortSide;
    target.shortEdge = printer.duplex() == QPrinter::DuplexShortSide;
    target.grayScale = printer.colorMode() == QPrinter::GrayScale;
    return target;
}

// The open QPrintDialog, driven through its named child widgets.
class CQtPrintDialogDriver : public CPrintDialogDriver {
public:
    explicit CQtPrintDialogDriver(QPrintDialog& dialog) : m_dialog(dialog) {}

    std::vector<std::u16string> Destinations() const override;
    bool ChoosePrinter(std::u16string_view name) override;
    bool ChooseFile(std::u16string_view path) override;
    bool SetCopies(int copies) override;
    bool OffersPageRanges() const override { return Offers("printRange"); }
    bool OffersSelection() const override { return Offers("printSelection"); }
    bool OffersPrintToFile() const override;
    void Ok() override { m_dialog.accept(); }
    void Cancel() override { m_dialog.reject(); }

private:
    template <class T>
    T* Child(const char* name) const
    {
        // Gives null when no descendant has both this name and this type, so callers must test the
        // result.
        return m_dialog.findChild<T*>(QString::fromLatin1(name));
    }

    bool Offers(const char* name) const
    {
        const auto* button = Child<QAbstractButton>(name);
        // isVisibleTo asks whether the button would show once the dialog does, so the answer does
        // not depend on the dialog being on screen yet.
        return button != nullptr && button->isVisibleTo(&m_dialog) && button->isEnabled();
    }

    QPrintDialog& m_dialog;
};

}  // namespace

std::vector<std::u16string> CQtPrintDialogDriver::Destinations() const
{
    std::vector<std::u16string> names;
    if (const auto* printers = Child<QComboBox>("printers")) {
        for (int i = 0; i < printers->count(); ++i) {
            // Entries without text are left out, so a position in the result may differ from the
            // index in the combo box.
            if (!printers->itemText(i).isEmpty())
                names.push_back(FromQString(printers->itemText(i)));
        }
    }
    return names;
}

bool CQtPrintDialogDriver::ChoosePrinter(std::u16string_view name)
{
    auto* printers = Child<QComboBox>("printers");
    const int index = printers != nullptr ? printers->findText(ToQString(name)) : -1;
    if (index < 0)
        return false;
    printers->setCurrentIndex(index);
    return true;
}

bool CQtPrintDialogDriver::ChooseFile(std::u16string_view path)
{
    auto* printers = Child<QComboBox>("printers");
    auto* fileName = Child<QLineEdit>("filename");
    if (printers == nullptr || fileName == nullptr || !m_dialog.testOption(QAbstractPrintDialog::PrintToFile))
        return false;
    // The file entry is always the last one.
    printers->setCurrentIndex(printers->count() - 1);
    // Set after the file entry is selected, so that this path replaces whatever the switch leaves
    // in the field.
    fileName->setText(ToQString(path));
    return true;
}

bool CQtPrintDialogDriver::SetCopies(int copies)
{
    auto* spin = Child<QSpinBox>("copies");
    // A spin box would silently clamp a value out of range; refusing it here lets the caller see
    // that it was not taken.
    if (spin == nullptr || copies < spin->minimum() || copies > spin->maximum())
        return false;
    spin->setValue(copies);
    return true;
}

bool CQtPrintDialogDriver::OffersPrintToFile() const
{
    const auto* printers = Child<QComboBox>("printers");
    return printers != nullptr && m_dialog.testOption(QAbstractPrintDialog::PrintToFile);
}

PrintDialogOutcome RunQtPrintDialog(DWORD flags, const PrintDialogHook& hook, const PrinterDCFactory& factory)
{
    PrintDialogOutcome outcome;
    // Widgets need a full QApplication; with none, or only a core application, the result stays 0.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return outcome;
    // Owned by the page that asks, so that the window manager gives the page back its
    // activation when the dialog closes; the control that had the focus gets it again.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
    // dialog.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, focused ? focused->window() : QApplication::activeWindow());
    // Runs on every return below. The QPointer turns null if the widget is destroyed while the
    // dialog is open, and then nothing is restored.
    const auto restoreFocus = qScopeGuard([&focused] {
        if (!focused)
            return;
        focused->window()->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    });
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The flags switch features off, so a clear bit turns the option on: 0x0108 (PD_RETURNDC and
    // PD_NOPAGENUMS) hides page ranges, keeps the selection choice and asks for a device context.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, (flags & PD_NOPAGENUMS) == 0);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, (flags & PD_NOSELECTION) == 0);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    if (hook) {
        // Queued before exec, so the call waits until the modal loop handles events. The captured
        // references stay valid because exec blocks this function meanwhile.
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, &hook] {
                CQtPrintDialogDriver driver(dialog);
                hook(driver);
                if (dialog.isVisible()) {
                    std::fputs("print dialog left open by the test hook: cancelled\n", stderr);
                    dialog.reject();
                }
            },
            Qt::QueuedConnection);
    }
    // On cancel the copies stay 1 and the device context null.
    if (dialog.exec() != QDialog::Accepted) {
        outcome.result = IDCANCEL;
        return outcome;
    }

    outcome.result = IDOK;
    // Clamped before the cast, which would otherwise wrap: 65536 copies would become 0, but give
    // 65535 here.
    outcome.copies =
        static_cast<std::uint16_t>(std::clamp(printer.copyCount(), 1, int(std::numeric_limits<std::uint16_t>::max())));
    if ((flags & PD_RETURNDC) == 0)
        return outcome;
    if (factory) {
        const PrinterChoice choice{FromQString(printer.printerName()),
                                   PrintsToFile(printer) ? FromQString(printer.outputFileName()) : std::u16string(),
                                   outcome.copies};
        // The factory sees the clamped copy count, the same number the caller gets in the outcome.
        outcome.dc = factory(choice);
    } else {
        outcome.dc = std::make_unique<CQtPrinterDC>(TargetOf(printer));
    }
    return outcome;
}
