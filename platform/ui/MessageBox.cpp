/*
 * Shows a text in a small modal dialog with an OK button and returns what DoModal gives. The
 * templates receive raw pointers into message and caption, so both strings are locals that outlive
 * the dialog.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"

#include <string>

int AfxMessageBox(std::u16string_view text)
{
    const std::u16string message(text);
    const CWinApp* app = AfxGetApp();
    const std::u16string caption = app ? app->m_strAppName : std::u16string();
    const ControlTemplate controls[] = {
        {IDC_FRAMEWORK_MESSAGE_TEXT, ControlKind::Static, message.c_str(), 7, 7, 172, 40, SS_NOPREFIX},
        {IDOK, ControlKind::DefPushButton, u"OK", 68, 52, 50, 14},
    };
    const DialogTemplate box{IDD_FRAMEWORK_MESSAGE,  caption.c_str(), 186, 73, u"MS Sans Serif", 8,
                             DS_CENTER | DS_SYSMENU, controls};
    CDialog dialog(box);
    return dialog.DoModal();
}
