#pragma once

#include "platform/base/Types.h"
#include "print/ReportLine.h"
#include "transmit/TransmitMechanism.h"

#include <span>
#include <string>

class CPropertyBatch;
class CRegPropertyList;
class IRavIrezo;

// The print route: composes the registration form from the agent's data on
// every Send and prints it. Owns every item of its line list. The order of
// the virtual operations is fixed.
class CRegReport : public CTransmitMechanism {
public:
    CRegReport();
    ~CRegReport() override;

    CRegReport(const CRegReport&) = delete;
    CRegReport& operator=(const CRegReport&) = delete;

    static constexpr LONG kPrinted = IDOK;
    static constexpr LONG kPrintDialogCancelled = IDCANCEL;  // or a job already running
    static constexpr LONG kJobCancelled = 3;                 // from the cancel window
    static constexpr LONG kJobFailed = -1;                   // a document that could not be printed
    static constexpr LONG kNoPrintDialog = 0;

    // One of the results above.
    LONG Send() override;
    // Non-zero when the print scheduler answers.
    LONG IsAvailable() override;
    virtual LONG PrintReport();
    virtual void AddHeader();
    virtual void AddCustomerSection();
    virtual void AddApplicationSection();
    virtual void AddDeviceSection();

    const CReportLineList& Lines() const { return m_lineList; }

    // True while a print job of any route object runs; a second one must not start.
    static bool IsPrinting();

private:
    void Append(const std::u16string& text, LONG height, LONG underline, LONG columns);
    void AppendBlank();
    void AppendSpacer();
    void AppendHeading(unsigned stringId);
    void AppendPendingItems(unsigned headingId, std::span<const char16_t* const> order, LONG (IRavIrezo::*count)(),
                            LONG (IRavIrezo::*get)(CRegPropertyList*, LONG),
                            std::u16string (*line)(const CPropertyBatch&));
    void DeleteLines();

    CReportLineList m_lineList;
};

// Prints with the print route (or a stand-in): kPrinted completes the
// registration with thanks; kPrintDialogCancelled changes nothing; anything else
// fails. The scheduler is asked again first: the print dialog waits for it
// without a limit, and one that stopped answering since the page opened would
// freeze the wizard inside it.
RouteOutcome SendPrintRoute(CTransmitMechanism& route);
