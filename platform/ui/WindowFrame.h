#pragma once

#include "platform/base/Types.h"

class CDialog;

namespace ui {

// Greys the frame's Close (the close box) or gives it back. Takes effect when
// the window is next shown; call it from OnInitDialog.
void EnableCloseBox(CDialog& dialog, BOOL bEnable);

// A modeless dialog that keeps every other window of the application from the
// user while it is shown, and stays responsive itself (a running job's window).
// Takes effect when the window is next shown.
void BlockOtherWindows(CDialog& dialog, BOOL bBlock);

}  // namespace ui
