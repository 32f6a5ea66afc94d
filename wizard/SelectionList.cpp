#include "wizard/SelectionList.h"

#include "data/IRavIrezo.h"
#include "data/PropertyNames.h"
#include "platform/ui/DataExchange.h"
#include "wizard/PropertyBatch.h"
#include "wizard/PropertyLists.h"

void CSelectionList::Exchange(CDataExchange& dx, int nListId, int nDisplayRegisteredId)
{
    DDX_Control(dx, nListId, m_list);
    DDX_Control(dx, nDisplayRegisteredId, m_btnDisplayRegistered);
}

void CSelectionList::ShowRegistered(BOOL bShow)
{
    m_btnDisplayRegistered.SetCheck(bShow ? BST_CHECKED : BST_UNCHECKED);
}

void CSelectionList::Load(const std::function<void(CRegPropertyList* list, LONG index)>& addItem)
{
    m_list.ResetContent();
    if (g_pAgent == nullptr)
        return;
    CPropertyBatch batch;
    for (const char16_t* name : m_kind.properties)
        batch.Add(name);
    CRegPropertyList* list = batch.List();
    (g_pAgent->*m_kind.load)();
    const LONG count = (g_pAgent->*m_kind.count)();
    for (LONG index = 0; index < count; ++index) {
        list->ClearValues();
        (g_pAgent->*m_kind.get)(list, index);
        addItem(list, index);
    }
}

void CSelectionList::AddItem(const CRegPropertyList* list, LONG index)
{
    const std::u16string registered = PropertyValue(*list, kPropRegistered);
    const bool bRegistered = registered == kValueYes;
    if (bRegistered && m_btnDisplayRegistered.GetCheck() != BST_CHECKED)
        return;
    const int entry = m_list.AddString(m_kind.entryText(*list));
    m_list.SetItemData(entry, index);
    if (bRegistered || registered == kValuePending)
        m_list.SetCheck(entry, BST_CHECKED);
    if (bRegistered)
        m_list.Enable(entry, FALSE);
}

void CSelectionList::Store(BOOL bFinal)
{
    if (g_pAgent == nullptr)
        return;
    const char16_t* checkedValue = bFinal ? kValueYes : kValuePending;
    for (int entry = 0; entry < m_list.GetCount(); ++entry) {
        if (!m_list.IsEnabled(entry))
            continue;
        CPropertyBatch batch;
        batch.Add(kPropRegistered, m_list.GetCheck(entry) == BST_CHECKED ? checkedValue : kValueNo);
        (g_pAgent->*m_kind.set)(batch.List(), static_cast<LONG>(m_list.GetItemData(entry)));
    }
    if (bFinal)
        (g_pAgent->*m_kind.save)();
}

void CSelectionList::CheckEnabled(int nCheck)
{
    for (int entry = 0; entry < m_list.GetCount(); ++entry) {
        if (m_list.IsEnabled(entry))
            m_list.SetCheck(entry, nCheck);
    }
}
