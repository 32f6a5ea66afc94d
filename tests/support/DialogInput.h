#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

// Presses a button of a dialog that a test drives, as the user's click would.
inline void Click(const CDialog& dialog, int id)
{
    CButton(dialog.GetDlgItem(id)).Click();
}
