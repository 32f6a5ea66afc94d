/*
 * Declares a page that keeps its picture, palette and icon as members, so they last across
 * repaints and while the next page runs.
 */
#pragma once

#include "platform/ui/Dialog.h"
#include "wizard/DibPalette.h"
#include "wizard/DibPicture.h"

#include <memory>

// The wizard's first page and the application's main window (template 102).
class CWelcomeDlg : public CDialog {
public:
    explicit CWelcomeDlg(CDialog* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nId) override;
    void OnPaint(CPaintDC& dc) override;

private:
    void OnNext();
    int RunCustomerPage();

    CDibPicture m_picture;
    // Null until the picture has loaded; OnPaint relies on this.
    std::unique_ptr<CDibPalette> m_pPalette;
    HICON m_hIcon;
};
