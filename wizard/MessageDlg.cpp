/*
 * Shows one text in a dialog. The text waits in m_strText, starting as the registration-failed
 * string, until data exchange pairs it with the control.
 */
#include "wizard/MessageDlg.h"

#include "platform/text/Text.h"
#include "platform/ui/DataExchange.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/MessageTemplate.h"

CMessageDlg::CMessageDlg(CDialog*) : CDialog(g_dialog148), m_strText(LoadResourceString(IDS_REGISTRATION_FAILED)) {}

void CMessageDlg::SetText(const char16_t* text)
{
    m_strText = FromText(text);
}

void CMessageDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    // Attaches m_text to the control before the text is exchanged.
    DDX_Control(dx, IDC_MESSAGE_TEXT, m_text);
    DDX_Text(dx, IDC_MESSAGE_TEXT, m_strText);
}
