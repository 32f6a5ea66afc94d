#pragma once

#include "platform/ui/Dialog.h"

#include <functional>

// What Next does on the Customer and Contact pages, which store their values
// before checking them, so that even incomplete values reach the agent.
struct DataPageSteps {
    // 0 when stored, else the text that tells why the page stays (the agent could not read or store).
    std::function<unsigned()> saveToAgent;
    std::function<BOOL()> validateRequired;
    std::function<int()> firstBlankRequired;  // the control that gets the focus after the message
    std::function<int()> runNextPage;
    std::function<void()> completed;  // the next page ended with IDOK
    std::function<void()> cancelled;  // the next page ended with IDCANCEL
};

// Stores, hides the page, then either runs the next page and acts on its result,
// or shows why the values could not be stored, or shows the required-fields message and then puts the focus on the
// first required field that is blank. Whenever the page stays, its values are put back into its controls before it
// shows itself again.
void RunDataPageNext(CDialog& page, const DataPageSteps& steps);
