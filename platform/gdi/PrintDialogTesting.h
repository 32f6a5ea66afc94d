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
    virtual ~CPrintDialogDriver() = default;

    // The entries of the destination list: printers, then the PDF file entry.
    virtual std::vector<std::u16string> Destinations() const = 0;
    virtual bool ChoosePrinter(std::u16string_view name) = 0;
    // Selects the PDF file entry and types the file's path.
    virtual bool ChooseFile(std::u16string_view path) = 0;
    virtual bool SetCopies(int copies) = 0;
    // Whether the user can pick pages, a selection or a file.
    virtual bool OffersPageRanges() const = 0;
    virtual bool OffersSelection() const = 0;
    virtual bool OffersPrintToFile() const = 0;
    virtual void Ok() = 0;
    virtual void Cancel() = 0;
};

// Called from inside the dialog's modal loop as it starts; it must end the
// dialog (one left open is cancelled and reported on stderr). Empty removes it.
void SetPrintDialogTestHook(std::function<void(CPrintDialogDriver&)> hook);

// What the user chose in the dialog.
struct PrinterChoice {
    std::u16string printerName;  // empty for a file
    std::u16string outputFile;
    int copies = 1;
};

// Makes the device context that the dialog returns; empty restores the real one.
void SetPrinterDCFactoryForTests(std::function<std::unique_ptr<CDeviceContext>(const PrinterChoice&)> factory);
