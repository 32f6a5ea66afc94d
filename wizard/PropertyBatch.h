#pragma once

#include "data/RegProperty.h"
#include "data/RegPropertyList.h"

#include <memory>
#include <string>
#include <vector>

// The property list of one exchange with the agent. The list never owns its
// records: the batch does, so whatever the agent does to the list's positions,
// every record built here is deleted exactly once.
class CPropertyBatch {
public:
    void Add(const char16_t* name, const std::u16string& value = {});
    CRegPropertyList* List() { return &m_list; }

    // The value at a position after the agent filled the list in; empty when the
    // agent left fewer positions than it was given.
    std::u16string ValueAt(UINT index) const;

private:
    std::vector<std::unique_ptr<CRegProperty>> m_records;
    CRegPropertyList m_list;
};
