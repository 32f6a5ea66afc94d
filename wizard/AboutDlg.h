#pragma once

#include "platform/ui/Dialog.h"

// The application's name and version (template 100).
class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CDialog* pParent = nullptr);
};
