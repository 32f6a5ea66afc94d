#pragma once

#include "platform/ui/Dialog.h"

// Shown by the completion page after a successful route (template 142).
class CThankYouDlg : public CDialog {
public:
    explicit CThankYouDlg(CDialog* pParent = nullptr);
};
