#pragma once

#include "platform/ui/Dialog.h"
#include "wizard/SelectionList.h"

class CRegPropertyList;

// Device Registration: the agent's devices in a check list, plus devices the
// user enters by hand; the checked ones are registered when the registration completes.
class CDeviceRegDlg : public CDialog {
public:
    CDeviceRegDlg();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    virtual void LoadFromAgent();
    virtual void SaveToAgent(BOOL bFinal);
    virtual void AddListItem(CRegPropertyList* list, LONG index);

private:
    void OnNext();
    void OnBack();
    void OnSelectAll();
    void OnReset();
    void OnAddDevice();
    void OnDisplayRegistered();

    CSelectionList m_devices;
};
