/*
 * Runs the wizard's opening page: it adds an About command to the system menu, paints a picture
 * through its own palette and leads on to the customer page. The customer page's result decides
 * whether this page ends or returns.
 */
#include "wizard/WelcomeDlg.h"

#include "platform/ui/Menu.h"
#include "res/Images.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/WelcomeTemplate.h"
#include "wizard/AboutDlg.h"
#include "wizard/CustomerInfoDlg.h"
#include "wizard/PageProtocol.h"

namespace {

constexpr int kPictureLeft = 12;
constexpr int kPictureTop = 0;

}  // namespace

CWelcomeDlg::CWelcomeDlg(CDialog*) : CDialog(g_dialog102), m_hIcon(&g_icon128)
{
    Bind(Notify::Clicked, IDC_NEXT, &CWelcomeDlg::OnNext);
}

BOOL CWelcomeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const std::u16string about = LoadResourceString(IDS_ABOUTBOX);
        if (!about.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // The palette is built from the loaded picture, so a failed load leaves it null and OnPaint
    // draws nothing.
    if (m_picture.Load(AfxGetInstanceHandle(), u"#138"))
        m_pPalette = std::make_unique<CDibPalette>(m_picture);
    return TRUE;
}

void CWelcomeDlg::OnSysCommand(UINT nId)
{
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF012
    // compares as 0xF010.
    if ((nId & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(nId);
}

void CWelcomeDlg::OnPaint(CPaintDC& dc)
{
    if (!m_pPalette)
        return;
    CPalette* previous = dc.SelectPalette(m_pPalette.get(), FALSE);
    dc.RealizePalette();
    m_picture.Draw(dc, kPictureLeft, kPictureTop);
    // Puts the old palette back so that the device context does not keep one owned by this dialog.
    dc.SelectPalette(previous, FALSE);
}

void CWelcomeDlg::OnNext()
{
    ShowWindow(SW_HIDE);
    const int result = RunCustomerPage();
    // Back has no callback here; the page simply shows itself again.
    ActOnNextPageResult(*this, result, {[this] { OnOK(); }, [this] { OnCancel(); }, {}});
}

// The customer dialog is destroyed on return, before OnNext acts on the result.
int CWelcomeDlg::RunCustomerPage()
{
    CCustomerInfoDlg customer;
    return customer.DoModal();
}
