/*
 * Runs one page from another, then maps the result to one callback and shows the calling page
 * again if it is still open.
 */
#include "wizard/PageProtocol.h"

#include "res/Resource.h"

int RunNextPage(CDialog& page, CDialog& next)
{
    page.ShowWindow(SW_HIDE);
    return next.DoModal();
}

void ActOnNextPageResult(CDialog& page, int result, const NextPageResult& on)
{
    const std::function<void()>& act = result == IDOK ? on.completed : result == IDCANCEL ? on.cancelled : on.back;
    if (act)
        act();
    // Tested only after the callback, which may have ended the page.
    if (page.IsWindow() && !page.IsEnding())
        page.ShowWindow(SW_SHOW);
}
