/*
 * Fills a check list from the agent and writes the user's choices back. Load reads the items and
 * hands each to a callback, and AddItem turns an item into an entry that carries its agent index.
 * StoreChoices and MarkRegistered share StoreEntries and differ in the value written for checked
 * entries and in the final save. The m_kind member pointers let the same code serve different
 * kinds of item.
 */
#include "wizard/SelectionList.h"

#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "platform/ui/DataExchange.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "wizard/AgentFailure.h"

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
    m_bReadFailed = FALSE;
    if (g_pAgent == nullptr)
        return;
    CPropertyBatch batch(m_kind.properties);
    // A list that could not be read must not look like one with nothing in it.
    if ((g_pAgent->*m_kind.load)() == 0) {
        m_bReadFailed = TRUE;
        const int entry = m_list.AddString(LoadResourceString(IDS_LIST_UNREADABLE));
        // This entry stands for no item. StoreEntries returns early on m_bReadFailed, so -1 never
        // reaches the agent.
        m_list.SetItemData(entry, -1);
        m_list.Enable(entry, FALSE);
        return;
    }
    batch.ForEachItem(m_kind.count, m_kind.get,
                      [&addItem](CPropertyBatch& item, LONG index) { addItem(item.List(), index); });
}

void CSelectionList::AddItem(const CRegPropertyList* list, LONG index)
{
    const std::u16string registered = PropertyValue(*list, kPropRegistered);
    const bool bRegistered = registered == kValueYes;
    if (bRegistered && m_btnDisplayRegistered.GetCheck() != BST_CHECKED)
        return;
    const int entry = m_list.AddString(m_kind.entryText(*list));
    // Skipped registered items make entry and agent index differ: if item 0 is "Yes" and hidden,
    // item 1 may be entry 0 but keeps index 1.
    m_list.SetItemData(entry, index);
    if (bRegistered || registered == kValuePending)
        m_list.SetCheck(entry, BST_CHECKED);
    if (bRegistered)
        m_list.Enable(entry, FALSE);
}

void CSelectionList::StoreChoices()
{
    StoreEntries(kValuePending);
}

void CSelectionList::MarkRegistered()
{
    StoreEntries(kValueYes);
    // Saves only when every entry was stored. With no agent or an unread list nothing is
    // attempted, so no failure is told.
    if (!m_bStoreFailed && g_pAgent != nullptr && !m_bReadFailed && (g_pAgent->*m_kind.save)() == 0)
        m_bStoreFailed = TRUE;
    if (m_bStoreFailed)
        TellAgentFailureOnce(IDS_MARK_FAILED);
}

void CSelectionList::StoreEntries(const char16_t* checkedValue)
{
    m_bStoreFailed = FALSE;
    if (g_pAgent == nullptr || m_bReadFailed)
        return;
    for (int entry = 0; entry < m_list.GetCount(); ++entry) {
        // Disabled entries are already registered; storing them with kValuePending would undo
        // that.
        if (!m_list.IsEnabled(entry))
            continue;
        CPropertyBatch batch;
        batch.Add(kPropRegistered, m_list.GetCheck(entry) == BST_CHECKED ? checkedValue : kValueNo);
        // A failure is remembered but does not stop the loop, so later entries are still stored.
        if ((g_pAgent->*m_kind.set)(batch.List(), static_cast<LONG>(m_list.GetItemData(entry))) == 0)
            m_bStoreFailed = TRUE;
    }
}

void CSelectionList::CheckEnabled(int nCheck)
{
    for (int entry = 0; entry < m_list.GetCount(); ++entry) {
        if (m_list.IsEnabled(entry))
            m_list.SetCheck(entry, nCheck);
    }
}
