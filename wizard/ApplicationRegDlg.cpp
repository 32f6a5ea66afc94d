/*
 * Runs the application page by passing the list work to a CSelectionList configured with the
 * agent's application calls. Opening the page loads the list. Next stores the choices, opens the
 * device page, and lets that page's result decide whether the applications are marked registered
 * and this page ends with OK, or is cancelled. A failed read or store stops Next with a message
 * before the device page opens.
 */
#include "wizard/ApplicationRegDlg.h"

#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "res/Resource.h"
#include "res/templates/ApplicationRegTemplate.h"
#include "wizard/AgentFailure.h"
#include "wizard/DeviceRegDlg.h"
#include "wizard/PageProtocol.h"

namespace {

// "Monitor 5.1": ID, major and minor revision.
std::u16string ApplicationText(const CRegPropertyList& list)
{
    return PropertyValue(list, kPropId) + u" " + PropertyValue(list, kPropMajorRev) + u"." +
           PropertyValue(list, kPropMinorRev);
}

// Adapts the shared selection list to applications: the property names, the agent's member
// functions and the function that makes a row's text. The entries are matched by position, so
// their order must follow SelectionKind.
const SelectionKind kApplications{
    {kPropId, kPropMajorRev, kPropMinorRev, kPropRegistered},
    &IRavIrezo::LoadApplications,
    &IRavIrezo::GetApplicationCount,
    &IRavIrezo::GetApplication,
    &IRavIrezo::SetApplication,
    &IRavIrezo::SaveApplications,
    &ApplicationText,
};

}  // namespace

CApplicationRegDlg::CApplicationRegDlg() : CDialog(g_dialog130), m_applications(kApplications)
{
    Bind(Notify::Clicked, IDC_NEXT, &CApplicationRegDlg::OnNext);
    Bind(Notify::Clicked, IDC_BACK, &CApplicationRegDlg::OnBack);
    Bind(Notify::Clicked, IDC_SELECT_ALL, &CApplicationRegDlg::OnSelectAll);
    Bind(Notify::Clicked, IDC_RESET, &CApplicationRegDlg::OnReset);
    Bind(Notify::Clicked, IDC_DISPLAY_REGISTERED, &CApplicationRegDlg::OnDisplayRegistered);
}

BOOL CApplicationRegDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_applications.ShowRegistered(TRUE);
    LoadFromAgent();
    // The page still opens after a failed read; OnNext checks the same state and refuses to go on.
    if (m_applications.ReadFailed())
        TellAgentFailure(IDS_READ_FAILED);
    return TRUE;
}

void CApplicationRegDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    m_applications.Exchange(dx, IDC_APPLICATION_LIST, IDC_DISPLAY_REGISTERED);
}

// Saving has two phases: FALSE keeps the choices before the device page opens, TRUE marks them
// registered and is used only when the later pages report completion.
void CApplicationRegDlg::SaveToAgent(BOOL bFinal)
{
    if (bFinal)
        m_applications.MarkRegistered();
    else
        m_applications.StoreChoices();
}

void CApplicationRegDlg::LoadFromAgent()
{
    // Each item passes through the virtual AddListItem, so a derived class can change how rows are
    // added.
    m_applications.Load([this](CRegPropertyList* list, LONG index) { AddListItem(list, index); });
}

void CApplicationRegDlg::AddListItem(CRegPropertyList* list, LONG index)
{
    m_applications.AddItem(list, index);
}

void CApplicationRegDlg::OnNext()
{
    // Without the items, or with the choices not kept, the registration would go out wrong.
    if (m_applications.ReadFailed()) {
        TellAgentFailure(IDS_READ_FAILED);
        return;
    }
    SaveToAgent(FALSE);
    if (m_applications.StoreFailed()) {
        TellAgentFailure(IDS_STORE_FAILED);
        return;
    }
    CDeviceRegDlg devicePage;
    const int result = RunNextPage(*this, devicePage);
    ActOnNextPageResult(*this, result,
                        {[this] {
                             // Marking comes before OnOK, while this page and its list are still
                             // open.
                             SaveToAgent(TRUE);
                             OnOK();
                         },
                         [this] { OnCancel(); },
                         {}});
}

void CApplicationRegDlg::OnBack()
{
    EndDialog(IDC_BACK);
}

void CApplicationRegDlg::OnSelectAll()
{
    m_applications.CheckEnabled(BST_CHECKED);
}

void CApplicationRegDlg::OnReset()
{
    m_applications.CheckEnabled(BST_UNCHECKED);
}

void CApplicationRegDlg::OnDisplayRegistered()
{
    // Loads from the agent again instead of filtering the rows already shown.
    LoadFromAgent();
}
