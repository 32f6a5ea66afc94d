#pragma once

#include "platform/ui/Dialog.h"
#include "wizard/SelectionList.h"

class CRegPropertyList;

// Application Registration: the agent's applications in a check list; the
// checked ones are registered when the registration completes.
class CApplicationRegDlg : public CDialog {
public:
    CApplicationRegDlg();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    virtual void SaveToAgent(BOOL bFinal);
    virtual void LoadFromAgent();
    virtual void AddListItem(CRegPropertyList* list, LONG index);

private:
    void OnNext();
    void OnBack();
    void OnSelectAll();
    void OnReset();
    void OnDisplayRegistered();

    CSelectionList m_applications;
};
