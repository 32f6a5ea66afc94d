#pragma once

#include "data/RegPropertyList.h"

#include <initializer_list>
#include <memory>
#include <string>

// A property list never owns its records; the pages own both the lists they
// build and those handed to them, and let go of them through this pointer.
struct PropertyListDeleter {
    void operator()(CRegPropertyList* list) const
    {
        list->ClearAndDestroy();
        delete list;
    }
};
using PropertyListPtr = std::unique_ptr<CRegPropertyList, PropertyListDeleter>;

// A new list of these properties, in this order, each with an empty value.
inline PropertyListPtr MakePropertyList(std::initializer_list<const char16_t*> names)
{
    PropertyListPtr list(new CRegPropertyList);
    for (const char16_t* name : names)
        list->Insert(new CRegProperty(name, u""));
    return list;
}

// The value of a property looked up by name (ignoring case); empty when the list lacks it.
inline std::u16string PropertyValue(const CRegPropertyList& list, const char16_t* name)
{
    const CRegProperty* property = list.Find(name);
    return property ? property->GetValue() : std::u16string();
}
