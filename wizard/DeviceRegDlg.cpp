/*
 * Lists the agent's devices with check boxes and carries the user's choices on to the completion
 * page. The list work is done by m_devices with the operations named in kDevices; this class adds
 * the buttons, the failure messages and the devices entered by hand. Next stores the choices
 * before the completion page runs, and the final save follows when that page completes.
 */
#include "wizard/DeviceRegDlg.h"

#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/DeviceRegTemplate.h"
#include "wizard/AgentFailure.h"
#include "wizard/CompleteRegDlg.h"
#include "wizard/ManualDeviceDlg.h"
#include "wizard/MessageDlg.h"
#include "wizard/PageProtocol.h"
#include "wizard/PropertyLists.h"

namespace {

// "Unit 1000 (QS123)": make, model and, in parentheses, the ID (a serial number
// for a device entered by hand).
std::u16string DeviceText(const CRegPropertyList& list)
{
    return PropertyValue(list, kPropMake) + u" " + PropertyValue(list, kPropModel) + u" (" +
           PropertyValue(list, kPropId) + u")";
}

// Fits the general selection list to devices: the properties of an item, the agent's member
// functions to call and the function that makes a row's text. The entries must keep the order of
// SelectionKind's members.
const SelectionKind kDevices{
    {kPropMake, kPropModel, kPropId, kPropRegistered},
    &IRavIrezo::LoadDevices,
    &IRavIrezo::GetDeviceCount,
    &IRavIrezo::GetDevice,
    &IRavIrezo::SetDevice,
    &IRavIrezo::SaveDevices,
    &DeviceText,
};

void ShowMessage(unsigned stringId)
{
    CMessageDlg message;
    message.SetText(LoadResourceString(stringId).c_str());
    message.DoModal();
}

}  // namespace

CDeviceRegDlg::CDeviceRegDlg() : CDialog(g_dialog135), m_devices(kDevices)
{
    Bind(Notify::Clicked, IDC_NEXT, &CDeviceRegDlg::OnNext);
    Bind(Notify::Clicked, IDC_BACK, &CDeviceRegDlg::OnBack);
    Bind(Notify::Clicked, IDC_SELECT_ALL, &CDeviceRegDlg::OnSelectAll);
    Bind(Notify::Clicked, IDC_RESET, &CDeviceRegDlg::OnReset);
    Bind(Notify::Clicked, IDC_ADD_DEVICE, &CDeviceRegDlg::OnAddDevice);
    Bind(Notify::Clicked, IDC_DISPLAY_REGISTERED, &CDeviceRegDlg::OnDisplayRegistered);
}

BOOL CDeviceRegDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_devices.ShowRegistered(TRUE);
    // Loading adds rows, so the base class must have attached the list control and the display
    // setting must be made before this.
    LoadFromAgent();
    if (m_devices.ReadFailed())
        TellAgentFailure(IDS_READ_FAILED);
    return TRUE;
}

void CDeviceRegDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    m_devices.Exchange(dx, IDC_DEVICE_LIST, IDC_DISPLAY_REGISTERED);
}

void CDeviceRegDlg::LoadFromAgent()
{
    // Rows go through the virtual AddListItem, the same path OnAddDevice takes, so an override
    // sees both loaded and hand-entered devices.
    m_devices.Load([this](CRegPropertyList* list, LONG index) { AddListItem(list, index); });
}

// FALSE keeps the check marks before the completion page opens; TRUE marks devices registered once
// that page has completed.
void CDeviceRegDlg::SaveToAgent(BOOL bFinal)
{
    if (bFinal)
        m_devices.MarkRegistered();
    else
        m_devices.StoreChoices();
}

void CDeviceRegDlg::AddListItem(CRegPropertyList* list, LONG index)
{
    m_devices.AddItem(list, index);
}

void CDeviceRegDlg::OnNext()
{
    // Without the items, or with the choices not kept, the registration would go out wrong.
    if (m_devices.ReadFailed()) {
        TellAgentFailure(IDS_READ_FAILED);
        return;
    }
    SaveToAgent(FALSE);
    // SaveToAgent returns nothing, so its outcome is asked for here, before the next page can
    // open.
    if (m_devices.StoreFailed()) {
        TellAgentFailure(IDS_STORE_FAILED);
        return;
    }
    CCompleteRegDlg completionPage;
    const int result = RunNextPage(*this, completionPage);
    // The empty third callback is the one that puts values back into the controls on the data
    // pages; this page passes none.
    ActOnNextPageResult(*this, result,
                        {[this] {
                             // Has to come before OnOK, which ends the dialog.
                             SaveToAgent(TRUE);
                             OnOK();
                         },
                         [this] { OnCancel(); },
                         {}});
}

void CDeviceRegDlg::OnBack()
{
    EndDialog(IDC_BACK);
}

void CDeviceRegDlg::OnSelectAll()
{
    m_devices.CheckEnabled(BST_CHECKED);
}

void CDeviceRegDlg::OnReset()
{
    m_devices.CheckEnabled(BST_UNCHECKED);
}

void CDeviceRegDlg::OnAddDevice()
{
    std::u16string strSerial;
    CRegPropertyList* pReturned = nullptr;
    CManualDeviceDlg dialog;
    if (dialog.RunModal(&strSerial, &pReturned) != IDOK)
        return;
    // Takes ownership of the list the dialog handed over, so each return below frees it. It can be
    // null even after IDOK, when the dialog could not allocate it.
    const PropertyListPtr list(pReturned);
    if (!list || list->Entries() == 0 || strSerial.empty() || g_pAgent == nullptr)
        return;
    if (g_pAgent->AddDevice(strSerial, list.get()) == 0) {
        ShowMessage(IDS_ADD_DEVICE_FAILED);
        return;
    }
    // The ID and the registered state are added only after the agent has accepted the device, so
    // AddDevice gets the list as the dialog made it. The ID must be in before AddListItem, as
    // DeviceText shows it.
    list->Insert(new CRegProperty(kPropId, strSerial));
    list->Insert(new CRegProperty(kPropRegistered, kValuePending));
    // The agent stores a newly accepted device at the index equal to its count.
    const LONG index = g_pAgent->GetDeviceCount();
    // With a count of 3 the values go to index 3, and the new row is given the same index.
    g_pAgent->SetDevice(list.get(), index);
    AddListItem(list.get(), index);
}

void CDeviceRegDlg::OnDisplayRegistered()
{
    // Loads the devices again instead of hiding or showing rows in place.
    LoadFromAgent();
}
