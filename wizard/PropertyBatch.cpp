/*
 * Builds property records and lists them for the agent, then reads values back by position.
 */
#include "wizard/PropertyBatch.h"

void CPropertyBatch::Add(const char16_t* name, const std::u16string& value)
{
    // The list gets a raw pointer, which stays valid when the vector grows because only the
    // unique_ptr moves.
    m_records.push_back(std::make_unique<CRegProperty>(name, value.c_str()));
    m_list.Insert(m_records.back().get());
}

std::u16string CPropertyBatch::ValueAt(UINT index) const
{
    if (index >= m_list.Entries())
        return {};
    const CRegProperty* record = m_list.At(index);
    return record ? record->GetValue() : std::u16string{};
}
