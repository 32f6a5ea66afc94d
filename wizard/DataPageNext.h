#pragma once

#include "platform/ui/Dialog.h"

#include <functional>

// What Next does on the Customer and Contact pages, which store their values
// before checking them, so that even incomplete values reach the agent.
struct DataPageSteps {
    std::function<void()> saveToAgent;
    std::function<BOOL()> validateRequired;
    std::function<int()> firstBlankRequired;  // the control that gets the focus after the message
    std::function<int()> runNextPage;
    std::function<void()> completed;  // the next page ended with IDOK
    std::function<void()> cancelled;  // the next page ended with IDCANCEL
};

// Stores, hides the page, then either runs the next page and acts on its result,
// or shows the required-fields message and then puts the focus on the first
// required field that is blank. Whenever the page stays, its values are put back
// into its controls before it shows itself again.
void RunDataPageNext(CDialog& page, const DataPageSteps& steps);
