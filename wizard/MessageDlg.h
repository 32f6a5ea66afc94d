#pragma once

#include "platform/ui/Dialog.h"

#include <string>

// The "Error" box: one message and OK. Shows string 118 unless SetText says otherwise.
class CMessageDlg : public CDialog {
public:
    explicit CMessageDlg(CWnd* pParent = nullptr);

    virtual void SetText(const char16_t* text);

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    CStatic m_stcText;
    std::u16string m_strText;
};
