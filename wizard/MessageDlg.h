#pragma once

#include "platform/ui/Dialog.h"

#include <string>

// The wizard's error and notice box (template 148): one text, one OK button.
class CMessageDlg : public CDialog {
public:
    explicit CMessageDlg(CDialog* pParent = nullptr);

    // Replaces the text; call before DoModal. A null text shows nothing.
    virtual void SetText(const char16_t* text);

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    CStatic m_text;
    std::u16string m_strText;
};
