/*
 * Keeps record pointers in order and looks names up by a linear search that ignores case.
 * CopyValuesTo and MergeFrom both build on that search: the first fills only names the target
 * already has, the second also creates records for names missing here. Deleting records is left to
 * ClearAndDestroy; the destructor does not do it.
 */
#include "data/RegPropertyList.h"

#include "platform/text/Text.h"

CRegPropertyList::CRegPropertyList() = default;

CRegPropertyList::~CRegPropertyList() = default;

UINT CRegPropertyList::Entries() const
{
    return m_records.entries();
}

CRegProperty* CRegPropertyList::At(UINT index) const
{
    if (index >= m_records.entries())
        return nullptr;
    return m_records[index];
}

CRegProperty* CRegPropertyList::Remove(const CRegProperty* record)
{
    if (record == nullptr)
        return nullptr;
    return m_records.remove(record);
}

void CRegPropertyList::Insert(CRegProperty* record)
{
    if (record != nullptr)
        m_records.insert(record);
}

void CRegPropertyList::ClearAndDestroy()
{
    for (UINT i = 0; i < m_records.entries(); ++i)
        delete m_records[i];
    // The pointers dangle by now, so they must go too; a second call then finds nothing to delete.
    m_records.clear();
}

CRegProperty* CRegPropertyList::Find(const char16_t* name) const
{
    if (name == nullptr)
        return nullptr;
    for (UINT i = 0; i < m_records.entries(); ++i) {
        CRegProperty* record = m_records[i];
        // Of several records with the same name, the one at the lowest index wins.
        if (EqualsNoCase(record->GetName(), name))
            return record;
    }
    return nullptr;
}

CRegProperty* CRegPropertyList::Find(const std::u16string& name) const
{
    return Find(name.c_str());
}

UINT CRegPropertyList::CopyValuesTo(CRegPropertyList* other) const
{
    for (UINT i = 0; i < other->Entries(); ++i) {
        CRegProperty* target = other->At(i);
        if (const CRegProperty* source = Find(target->GetName()))
            target->SetValue(source->GetValue());
    }
    return other->Entries();
}

UINT CRegPropertyList::MergeFrom(const CRegPropertyList* other)
{
    for (UINT i = 0; i < other->Entries(); ++i) {
        const CRegProperty* source = other->At(i);
        // Records inserted in earlier rounds are found too: "os"="A" followed by "OS"="B", both
        // new here, end as one record "os" with the value "B".
        if (CRegProperty* target = Find(source->GetName()))
            target->SetValue(source->GetValue());
        else
            Insert(new CRegProperty(source->GetName(), source->GetValue()));
    }
    return other->Entries();
}

BOOL CRegPropertyList::IsEqual(const CRegPropertyList*) const
{
    return FALSE;
}

UINT CRegPropertyList::ClearValues()
{
    for (UINT i = 0; i < m_records.entries(); ++i)
        m_records[i]->SetValue(std::u16string());
    return m_records.entries();
}
