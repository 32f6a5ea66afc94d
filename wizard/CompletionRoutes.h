#pragma once

#include "transmit/TransmitMechanism.h"

#include <functional>
#include <memory>

// How the completion page makes its three routes. Each maker may give null: that
// route then counts as unavailable.
struct CompletionRouteMakers {
    std::function<std::unique_ptr<CTransmitMechanism>()> internet;
    std::function<std::unique_ptr<CTransmitMechanism>()> print;
    std::function<std::unique_ptr<CTransmitMechanism>()> dial;
};

// The Internet, print and Dial routes of this system.
CompletionRouteMakers RealCompletionRoutes();

// For tests: the pages made from now on get these routes; empty makers restore
// the real routes.
void SetCompletionRoutesForTest(CompletionRouteMakers makers);
const CompletionRouteMakers& CompletionRoutes();
