#pragma once

#include "platform/base/Types.h"
#include "platform/text/PtrOrderedVector.h"

#include <string>

// One command-line switch with the plain values that followed it. The agent
// reads the data members directly, so their order and layout are a contract;
// so is the order of the virtual operations.
class CRegCommandParam {
public:
    explicit CRegCommandParam(const std::u16string& name);

    virtual ~CRegCommandParam();
    virtual void AddValue(const char16_t* text);
    virtual BOOL IsEqual(const CRegCommandParam* other) const;

    bool operator==(const CRegCommandParam& other) const { return IsEqual(&other) != FALSE; }

    CRegCommandParam(const CRegCommandParam&) = delete;
    CRegCommandParam& operator=(const CRegCommandParam&) = delete;

    TPtrOrderedVector<std::u16string> m_values;
    std::u16string m_strName;
};
