#include "print/PrintCancelDlg.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WindowFrame.h"
#include "res/templates/PrintCancelTemplate.h"

// Acts on the job's abort flag and printer, which outlive it.
class CPrintCancelDlg::CCancelWindow : public CDialog {
public:
    CCancelWindow(int* pAbortFlag, CDC* pDC) : CDialog(g_dialog140), m_pAbortFlag(pAbortFlag), m_pDC(pDC) {}

    bool Cancelled() const { return m_pAbortFlag != nullptr && *m_pAbortFlag != 0; }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ui::EnableCloseBox(*this, FALSE);
        // The job's state is in use until it ends: no other window may start another.
        ui::BlockOtherWindows(*this, TRUE);
        return FALSE;
    }

    // The Cancel button and Escape.
    void OnCancel() override
    {
        if (m_pAbortFlag != nullptr)
            *m_pAbortFlag = 1;
        if (m_pDC != nullptr && m_pDC->GetSafeHdc() != nullptr)
            m_pDC->AbortDoc();
        DestroyWindow();
    }

    // Enter has no button to press here.
    void OnOK() override {}

    // Close is greyed.
    void OnSysCommand(UINT nId) override
    {
        if ((nId & 0xFFF0) != SC_CLOSE)
            CDialog::OnSysCommand(nId);
    }

private:
    int* m_pAbortFlag;
    CDC* m_pDC;
};

CPrintCancelDlg::CPrintCancelDlg() = default;

CPrintCancelDlg::~CPrintCancelDlg()
{
    // After a cancel the window has already closed itself.
    if (m_pWindow != nullptr && !m_pWindow->Cancelled())
        m_pWindow->DestroyWindow();
    m_hWnd = nullptr;
    m_pWindow.reset();
}

CDialog* CPrintCancelDlg::Create(int* pAbortFlag, CDC* pDC)
{
    m_pWindow = std::make_unique<CCancelWindow>(pAbortFlag, pDC);
    CWinApp* app = AfxGetApp();
    if (!m_pWindow->Create(app != nullptr ? app->m_pMainWnd : nullptr)) {
        m_pWindow.reset();
        return nullptr;
    }
    m_pWindow->ShowWindow(SW_SHOW);
    m_hWnd = m_pWindow.get();
    return m_hWnd;
}
