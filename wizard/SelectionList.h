#pragma once

#include "platform/base/Types.h"
#include "platform/ui/Controls.h"

#include <array>
#include <functional>
#include <string>

class CDataExchange;
class CRegPropertyList;
class IRavIrezo;

// What differs between the applications' and the devices' check lists.
struct SelectionKind {
    // The properties each item is read with, in the order the agent receives them;
    // "registered" among them.
    std::array<const char16_t*, 4> properties;
    LONG (IRavIrezo::*load)();
    LONG (IRavIrezo::*count)();
    LONG (IRavIrezo::*get)(CRegPropertyList*, LONG);
    LONG (IRavIrezo::*set)(CRegPropertyList*, LONG);
    LONG (IRavIrezo::*save)();
    std::u16string (*entryText)(const CRegPropertyList& list);
};

// The check list of a selection page and its display-registered box. Each entry
// stands for one item of the agent, with the item's agent index as item data, and
// follows the item's "registered" value: "Yes" is checked and greyed (and left out
// while the box is unchecked), "Pending" is checked, anything else unchecked.
// Choices live only in the list until Store hands them to the agent.
class CSelectionList {
public:
    explicit CSelectionList(const SelectionKind& kind) : m_kind(kind) {}

    void Exchange(CDataExchange& dx, int nListId, int nDisplayRegisteredId);
    void ShowRegistered(BOOL bShow);

    // Empties the list and reads every item from the agent, handing each to addItem.
    // When the agent cannot read them, the list says so in a disabled entry instead.
    void Load(const std::function<void(CRegPropertyList* list, LONG index)>& addItem);
    void AddItem(const CRegPropertyList* list, LONG index);
    // Next: stores every enabled entry as "Pending" when checked, "No" when not,
    // without saving; the document and the printed form take the "Pending" items.
    void StoreChoices();
    // The one place where items become registered, once a route has completed the
    // registration: as the pages close after IDOK, the Device page and then the
    // Application page call it (through SaveToAgent(TRUE)). Every enabled entry
    // becomes "Yes" when checked, "No" when not, and the agent saves them; a
    // failure is told once (the other page's failure repeats nothing).
    void MarkRegistered();
    // Whether the last Load could not read the items, and the last Store could not store them.
    BOOL ReadFailed() const { return m_bReadFailed; }
    BOOL StoreFailed() const { return m_bStoreFailed; }
    // Select All and Reset: disabled entries keep their state.
    void CheckEnabled(int nCheck);

    const CCheckListBox& List() const { return m_list; }

private:
    void StoreEntries(const char16_t* checkedValue);

    const SelectionKind& m_kind;
    CCheckListBox m_list;
    CButton m_btnDisplayRegistered;
    BOOL m_bReadFailed = FALSE;
    BOOL m_bStoreFailed = FALSE;
};
