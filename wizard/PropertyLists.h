#pragma once

#include "data/RegPropertyList.h"

#include <memory>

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
