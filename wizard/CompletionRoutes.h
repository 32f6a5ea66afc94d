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
    // What the routes' availability questions do that takes long, run on a worker
    // thread ahead of them so that they then answer at once (the print route's:
    // the print module's load and the scheduler's answer). May be empty.
    std::function<void()> askAhead;
};

// The Internet, print and Dial routes of this system.
CompletionRouteMakers RealCompletionRoutes();

// For tests: the pages made from now on get these routes; empty makers restore
// the real routes.
void SetCompletionRoutesForTest(CompletionRouteMakers makers);
const CompletionRouteMakers& CompletionRoutes();
