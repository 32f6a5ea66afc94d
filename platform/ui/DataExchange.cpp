/*
 * Moves values between a dialog's controls and plain variables, in the direction given by
 * m_bSaveAndValidate. The DDX functions fetch their control through PrepareCtrl, which records its
 * id, and DDV_MaxChars and Fail act on that recorded id, so a validation must directly follow the
 * exchange it checks. A refused value marks the whole pass as failed.
 */
#include "platform/ui/DataExchange.h"

#include "platform/i18n/UserText.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialog.h"

CWnd CDataExchange::PrepareCtrl(int nId)
{
    m_idLastControl = nId;
    return m_pDlgWnd->GetDlgItem(nId);
}

void CDataExchange::Fail()
{
    m_bFailed = true;
    m_pDlgWnd->GetDlgItem(m_idLastControl).SetFocus();
}

void DDX_Text(CDataExchange& dx, int nId, std::u16string& value)
{
    CWnd control = dx.PrepareCtrl(nId);
    if (dx.m_bSaveAndValidate)
        value = control.GetWindowText();
    else
        control.SetWindowText(value);
}

void DDX_Check(CDataExchange& dx, int nId, int& value)
{
    CButton button(dx.PrepareCtrl(nId));
    if (dx.m_bSaveAndValidate)
        value = button.GetCheck();
    else
        button.SetCheck(value);
}

void DDX_CBString(CDataExchange& dx, int nId, std::u16string& value)
{
    CComboBox combo(dx.PrepareCtrl(nId));
    if (dx.m_bSaveAndValidate) {
        value = combo.GetWindowText();
        return;
    }
    // Handled apart because an empty prefix would match the first entry instead of clearing the
    // selection.
    if (value.empty()) {
        combo.SetCurSel(-1);
        return;
    }
    if (combo.SelectString(-1, value) == CB_ERR)
        combo.SetWindowText(value);  // shown only by a box with an edit field
}

void DDV_MaxChars(CDataExchange& dx, const std::u16string& value, int nChars)
{
    if (dx.Failed())
        return;  // one message per pass
    CWnd control = dx.m_pDlgWnd->GetDlgItem(dx.m_idLastControl);
    if (!dx.m_bSaveAndValidate) {
        CEdit(control).SetLimitText(static_cast<UINT>(nChars));
        CComboBox(control).LimitText(static_cast<UINT>(nChars));
        return;
    }
    // The length is counted in UTF-16 code units: with nChars 3, three units pass and four are
    // refused.
    if (value.size() <= static_cast<std::size_t>(nChars))
        return;
    std::u16string message = i18n::TranslatedText(USER_TEXT("Kestrin", "Enter no more than %1 characters."));
    if (const std::size_t at = message.find(u"%1"); at != std::u16string::npos)
        message.replace(at, 2, FormatDecimal(nChars));
    AfxMessageBox(message);
    dx.Fail();
}
