/*
 * Builds a property list record by record, lets the agent refill that one list for each of its
 * items, and reads the values back by position or by name.
 */
#include "data/PropertyBatch.h"

#include "data/IRavIrezo.h"

#include <memory>

void CPropertyBatch::Add(const char16_t* name, const std::u16string& value)
{
    auto record = std::make_unique<CRegProperty>(name, value.c_str());
    // Ownership passes to the list only after the insert: should Insert throw, the unique_ptr
    // still deletes the record.
    m_list.Insert(record.get());
    record.release();
}

void CPropertyBatch::Add(std::span<const char16_t* const> names)
{
    for (const char16_t* name : names)
        Add(name);
}

std::u16string CPropertyBatch::ValueAt(UINT index) const
{
    if (index >= m_list.Entries())
        return {};
    const CRegProperty* record = m_list.At(index);
    return record ? record->GetValue() : std::u16string{};
}

std::u16string CPropertyBatch::Value(const char16_t* name) const
{
    return PropertyValue(m_list, name);
}

void CPropertyBatch::ForEachItem(LONG (IRavIrezo::*count)(), LONG (IRavIrezo::*get)(CRegPropertyList*, LONG),
                                 const std::function<void(CPropertyBatch& item, LONG index)>& visit)
{
    if (g_pAgent == nullptr)
        return;
    const LONG items = (g_pAgent->*count)();
    for (LONG index = 0; index < items; ++index) {
        // Without this, a property the agent leaves unset for item 1 would still show the value of
        // item 0.
        m_list.ClearValues();
        (g_pAgent->*get)(&m_list, index);
        visit(*this, index);
    }
}

std::u16string PropertyValue(const CRegPropertyList& list, const char16_t* name)
{
    const CRegProperty* property = list.Find(name);
    return property ? property->GetValue() : std::u16string();
}
