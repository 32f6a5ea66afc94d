#pragma once

// The end of the desktop session reaches the wizard as SIGTERM or SIGHUP: every
// dialog then ends as with Cancel, so the open pages store what was typed as their
// windows close, and dialogs asked for after that end at once with IDCANCEL.
namespace ui {

// The signal that asked the application to end, 0 while none has.
int EndRequestSignal();

}  // namespace ui

namespace ui::detail {

// Installs the signal handlers and watches for them in the event loop of the
// toolkit's application (which must exist).
void WatchSessionEnd();
// Restores the signals' default actions; before the application goes.
void StopWatchingSessionEnd();
// Marks the end as asked for and ends every running dialog as with Cancel.
void RequestEnd(int signalNumber);
// Ends every dialog running modally with IDCANCEL (defined with the dialogs).
void CancelModalDialogs();

}  // namespace ui::detail
