#pragma once

#include "transmit/TransmitMechanism.h"

#include <functional>
#include <memory>
#include <vector>

// One way to complete the registration, as the completion page offers it.
struct CompletionRoute {
    // The page's button that sends the route, and the texts that go with it:
    // all enabled when the route is available as the page opens.
    int button;
    std::vector<int> texts;
    // Makes the route when the page opens; may give null: the route then counts
    // as unavailable.
    std::function<std::unique_ptr<CTransmitMechanism>()> make;
    // Sends the route made by `make` and says what came of it.
    std::function<RouteOutcome(CTransmitMechanism& route)> send;
    // What the route's availability question does that takes long, run on a
    // worker ahead of it so that it then answers at once. May be empty.
    std::function<void()> askAhead;
};

// This system's routes, in the order the page makes and asks them.
std::vector<CompletionRoute> RealCompletionRoutes();

// The routes of the pages made from now on: the real ones unless a test set others.
const std::vector<CompletionRoute>& CompletionRoutes();
void SetCompletionRoutesForTest(std::vector<CompletionRoute> routes);
void RestoreRealCompletionRoutes();
