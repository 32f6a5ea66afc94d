#include "wizard/CompletionRoutes.h"

#include "platform/gdi/Spooler.h"
#include "print/RegReport.h"
#include "transmit/BrowserTransmit.h"
#include "transmit/DialTransmit.h"

#include <new>
#include <utility>

namespace {

template <class Route>
std::unique_ptr<CTransmitMechanism> MakeRoute()
{
    return std::unique_ptr<CTransmitMechanism>(new (std::nothrow) Route);
}

CompletionRouteMakers& InstalledMakers()
{
    static CompletionRouteMakers makers = RealCompletionRoutes();
    return makers;
}

}  // namespace

CompletionRouteMakers RealCompletionRoutes()
{
    return {&MakeRoute<CBrowserTransmit>, &MakeRoute<CRegReport>, &MakeRoute<CDialTransmit>, &AskPrintSpoolerAhead};
}

void SetCompletionRoutesForTest(CompletionRouteMakers makers)
{
    const bool restore = !makers.internet && !makers.print && !makers.dial;
    InstalledMakers() = restore ? RealCompletionRoutes() : std::move(makers);
}

const CompletionRouteMakers& CompletionRoutes()
{
    return InstalledMakers();
}
