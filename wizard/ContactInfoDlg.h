#pragma once

#include "platform/ui/Dialog.h"
#include "wizard/CustomerRecordAccess.h"

#include <string>

// The wizard's third page (template 132): telephone, fax, e-mail, the
// newsletter choice and free comments, five properties of the agent's customer
// record. The comments go to the agent but are never read back from it.
class CContactInfoDlg : public CDialog {
public:
    explicit CContactInfoDlg(CDialog* pParent = nullptr);

protected:
    // The page's own operations, in this order.
    virtual void SaveToAgent();
    virtual void LoadFromAgent();
    virtual BOOL ValidateRequired();
    virtual void TrimFields();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnNext();
    void OnBack();
    void OnCommentsMaxText();
    void OnDestroy();
    // The first required field whose value is blank, or 0.
    int FirstBlankRequired() const;

    std::u16string m_strComments;
    std::u16string m_strEMail;
    std::u16string m_strFax;
    std::u16string m_strPhone;
    int m_nMailList = BST_UNCHECKED;
    CCustomerRecordAccess m_record;
};
