#pragma once

#include "data/RegPropertyList.h"

#include <memory>
#include <string>

// A property list never owns its records. One handed over together with its
// records (as the manual device dialog hands one over) is let go of through this.
struct PropertyListDeleter {
    void operator()(CRegPropertyList* list) const
    {
        list->ClearAndDestroy();
        delete list;
    }
};
using PropertyListPtr = std::unique_ptr<CRegPropertyList, PropertyListDeleter>;

// The value of a property looked up by name (ignoring case); empty when the list lacks it.
inline std::u16string PropertyValue(const CRegPropertyList& list, const char16_t* name)
{
    const CRegProperty* property = list.Find(name);
    return property ? property->GetValue() : std::u16string();
}
