#pragma once

#include "data/RegProperty.h"
#include "data/RegPropertyList.h"
#include "platform/base/Types.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>

class IRavIrezo;

// The property list of one exchange with the agent: the names to hand over or to
// have filled in. A property list never owns its records; the batch deletes what
// its list holds when it goes, its own records and any the agent added, also when
// building it fails half-way. A record the agent takes out is the agent's.
class CPropertyBatch {
public:
    CPropertyBatch() = default;
    // Each name with an empty value, for the agent to fill in.
    explicit CPropertyBatch(std::span<const char16_t* const> names) { Add(names); }
    CPropertyBatch(std::initializer_list<const char16_t*> names) : CPropertyBatch(std::span(names)) {}

    CPropertyBatch(const CPropertyBatch&) = delete;
    CPropertyBatch& operator=(const CPropertyBatch&) = delete;

    void Add(const char16_t* name, const std::u16string& value = {});
    void Add(std::span<const char16_t* const> names);
    CRegPropertyList* List() { return &m_list; }
    const CRegPropertyList& Properties() const { return m_list; }

    // The value at a position after the agent filled the list in; empty when the
    // agent left fewer positions than it was given.
    std::u16string ValueAt(UINT index) const;
    // The value of the property of that name; empty when the list lacks it.
    std::u16string Value(const char16_t* name) const;

    // Has the agent fill the list in with each of its items in turn, every value
    // cleared before, and hands each to `visit` with the item's index. `count` and
    // `get` are the agent's operations for applications or for devices.
    void ForEachItem(LONG (IRavIrezo::*count)(), LONG (IRavIrezo::*get)(CRegPropertyList*, LONG),
                     const std::function<void(CPropertyBatch& item, LONG index)>& visit);

private:
    class COwningList : public CRegPropertyList {
    public:
        ~COwningList() override { ClearAndDestroy(); }
    };

    COwningList m_list;
};

// The value of a property looked up by name (ignoring case); empty when the list lacks it.
std::u16string PropertyValue(const CRegPropertyList& list, const char16_t* name);
