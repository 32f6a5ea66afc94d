#pragma once

#include "data/RegProperty.h"
#include "platform/base/Types.h"
#include "platform/text/PtrOrderedVector.h"

#include <string>

// An ordered list of property records that never owns them: whoever inserts
// records deletes them, directly or with ClearAndDestroy. The agent calls
// these virtual operations by slot: keep their order.
class CRegPropertyList {
public:
    CRegPropertyList();

    virtual ~CRegPropertyList();
    virtual UINT Entries() const;
    virtual CRegProperty* At(UINT index) const;
    virtual CRegProperty* Remove(const CRegProperty* record);
    virtual void Insert(CRegProperty* record);
    virtual void ClearAndDestroy();
    virtual CRegProperty* Find(const char16_t* name) const;
    virtual CRegProperty* Find(const std::u16string& name) const;
    virtual UINT CopyValuesTo(CRegPropertyList* other) const;
    virtual UINT MergeFrom(const CRegPropertyList* other);
    virtual BOOL IsEqual(const CRegPropertyList* other) const;
    virtual UINT ClearValues();

    CRegPropertyList(const CRegPropertyList&) = delete;
    CRegPropertyList& operator=(const CRegPropertyList&) = delete;

    UINT Capacity() const { return m_records.capacity(); }

private:
    TPtrOrderedVector<CRegProperty> m_records;
};
