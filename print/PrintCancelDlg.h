#pragma once

#include <memory>

class CDC;
class CDialog;

// The small modeless window with a Cancel button that stays up while a print
// job runs. Cancel (or Escape) sets the job's abort flag, aborts the document
// being printed and closes the window; its Close item is greyed.
class CPrintCancelDlg {
public:
    CPrintCancelDlg();
    virtual ~CPrintCancelDlg();
    // Shows the window; returns its handle, or null when it cannot be created.
    virtual CDialog* Create(int* pAbortFlag, CDC* pDC);

    CPrintCancelDlg(const CPrintCancelDlg&) = delete;
    CPrintCancelDlg& operator=(const CPrintCancelDlg&) = delete;

private:
    class CCancelWindow;

    std::unique_ptr<CCancelWindow> m_pWindow;
    CDialog* m_hWnd = nullptr;
};
