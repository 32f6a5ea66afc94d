/*
 * Holds the table of completion routes that the completion page works from. Each entry ties a
 * button and its texts to a factory, a send function and an optional slow question to ask ahead.
 * The table is built on first use and can be replaced as a whole.
 */
#include "wizard/CompletionRoutes.h"

#include "platform/gdi/Spooler.h"
#include "print/RegReport.h"
#include "res/Resource.h"
#include "transmit/BrowserTransmit.h"
#include "transmit/DialTransmit.h"

#include <new>
#include <utility>

namespace {

template <class Route>
std::unique_ptr<CTransmitMechanism> MakeRoute()
{
    // When memory runs out this gives a null pointer instead of throwing, and the page treats the
    // route as unavailable.
    return std::unique_ptr<CTransmitMechanism>(new (std::nothrow) Route);
}

std::vector<CompletionRoute>& InstalledRoutes()
{
    static std::vector<CompletionRoute> routes = RealCompletionRoutes();
    return routes;
}

}  // namespace

std::vector<CompletionRoute> RealCompletionRoutes()
{
    return {
        {IDC_INTERNET, {IDC_INTERNET_TEXT}, &MakeRoute<CBrowserTransmit>, &SendInternetRoute, {}},
        {IDC_PRINT,
         {IDC_MAILING_ADDRESS, IDC_MAILING_NOTE, IDC_PRINT_TEXT},
         &MakeRoute<CRegReport>,
         &SendPrintRoute,
         &AskPrintSpoolerAhead},
        {IDC_DIAL, {IDC_DIAL_TEXT}, &MakeRoute<CDialTransmit>, &SendDialRoute, {}},
    };
}

const std::vector<CompletionRoute>& CompletionRoutes()
{
    // The page copies the list when it is constructed, so a later replacement does not affect an
    // open page.
    return InstalledRoutes();
}

void SetCompletionRoutesForTest(std::vector<CompletionRoute> routes)
{
    InstalledRoutes() = std::move(routes);
}

void RestoreRealCompletionRoutes()
{
    InstalledRoutes() = RealCompletionRoutes();
}
