#include "print/PrintCancelDlg.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WindowFrame.h"
#include "res/templates/Dialog140.h"

namespace {

// What the cancel window acts on, set when it is created.
int* g_pCancelAbortFlag = nullptr;
CDC* g_pCancelDC = nullptr;

} // namespace

class CPrintCancelDlg::CCancelWindow : public CDialog {
public:
    CCancelWindow()
        : CDialog(g_dialog140)
    {
    }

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
        if (g_pCancelAbortFlag != nullptr)
            *g_pCancelAbortFlag = 1;
        if (g_pCancelDC != nullptr && g_pCancelDC->GetSafeHdc() != nullptr)
            g_pCancelDC->AbortDoc();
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
};

CPrintCancelDlg::CPrintCancelDlg() = default;

CPrintCancelDlg::~CPrintCancelDlg()
{
    // After a cancel the window has already closed itself.
    if (m_pWindow != nullptr && (g_pCancelAbortFlag == nullptr || *g_pCancelAbortFlag == 0))
        m_pWindow->DestroyWindow();
    m_hWnd = nullptr;
    m_pWindow.reset();
}

CDialog* CPrintCancelDlg::Create(int* pAbortFlag, CDC* pDC)
{
    g_pCancelAbortFlag = pAbortFlag;
    g_pCancelDC = pDC;
    m_pWindow = std::make_unique<CCancelWindow>();
    CWinApp* app = AfxGetApp();
    if (!m_pWindow->Create(app != nullptr ? app->m_pMainWnd : nullptr)) {
        m_pWindow.reset();
        return nullptr;
    }
    m_pWindow->ShowWindow(SW_SHOW);
    m_hWnd = m_pWindow.get();
    return m_hWnd;
}
