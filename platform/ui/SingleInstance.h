#pragma once

namespace ui {

// One wizard per user, as desktop programs do. True when this process is now
// the user's wizard: it holds a lock in the user's private folder (see
// PrivatePageFolder) for as long as it runs, and a later start that asks brings
// its window to the front. False when another process of the user's holds the
// lock: that one has been asked to come to the front, and this one should end.
// True as well when no lock can be had at all (no private folder): a wizard is
// better than none; and while a modal test hook is installed, since tests drive
// their own dialogs.
bool BecomeTheUsersOnlyWizard();

}  // namespace ui

namespace ui::detail {

// Answers the later starts' requests in the event loop of the toolkit's application.
void WatchFrontRequests();

}  // namespace ui::detail
