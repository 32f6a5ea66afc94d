#pragma once

#include "platform/ui/Dialog.h"

#include <functional>

// How the wizard's pages chain: a page's Next hides it and runs the next page
// modally; the next page's result says what the page does then.
//   IDOK (1)      the registration was completed: close every page; on the way
//                 the selection pages mark the chosen items registered
//                 (CSelectionList::MarkRegistered), the Device page first
//   IDCANCEL (2)  Register Later, Escape or the close box: close every page
//   IDC_BACK (1016) go back one page: this page shows itself again

struct NextPageResult {
    std::function<void()> completed;  // usually the page's OnOK
    std::function<void()> cancelled;  // usually the page's OnCancel
    std::function<void()> back;       // before the page shows itself again; may be empty
};

// Hides the page, runs the next page modally and returns its result.
int RunNextPage(CDialog& page, CDialog& next);

// Acts on the next page's result. Any other result (the next page could not be
// created, say) counts as Back. Whatever happened, a page that has not ended
// shows itself again: it never stays hidden with no window left for the user.
void ActOnNextPageResult(CDialog& page, int result, const NextPageResult& on);
