#pragma once

// For tests: drive the print dialog the way a user would, and print on
// another device context than the one the dialog's choice would give.

#include "platform/gdi/DeviceContext.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The open print dialog, as its controls show it.
class CPrintDialogDriver {
public:
    struct Impl;
    explicit CPrintDialogDriver(Impl& impl);

    // The entries of the destination list: printers, then the PDF file entry.
    std::vector<std::u16string> Destinations() const;
    bool ChoosePrinter(std::u16string_view name);
    // Selects the PDF file entry and types the file's path.
    bool ChooseFile(std::u16string_view path);
    bool SetCopies(int copies);
    // Whether the user can pick pages, a selection or a file.
    bool OffersPageRanges() const;
    bool OffersSelection() const;
    bool OffersPrintToFile() const;
    void Ok();
    void Cancel();

private:
    Impl& m_impl;
};

// Called from inside the dialog's modal loop as it starts; it must end the
// dialog (one left open is cancelled and reported on stderr). Empty removes it.
void SetPrintDialogTestHook(std::function<void(CPrintDialogDriver&)> hook);

// What the user chose in the dialog.
struct PrinterChoice {
    std::u16string printerName; // empty for a file
    std::u16string outputFile;
    int copies = 1;
};

// Makes the device context that the dialog returns; empty restores the real one.
void SetPrinterDCFactoryForTests(std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)> factory);
