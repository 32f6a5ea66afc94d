#pragma once

#include "platform/com/Automation.h"

#include <vector>

// A client's handle on one automation object, called by dispatch id.
// Results of calls are not asked for; failures come back as result codes.
class CDispatchDriver {
public:
    CDispatchDriver() = default;
    ~CDispatchDriver();
    CDispatchDriver(const CDispatchDriver&) = delete;
    CDispatchDriver& operator=(const CDispatchDriver&) = delete;

    // A new instance of the class that progId names, held through IDispatch.
    HRESULT CreateDispatch(const char16_t* progId);
    void ReleaseDispatch();

    // args in the order of the method's parameters, first first. The driver
    // neither copies nor frees what they hold.
    HRESULT InvokeMethod(DISPID id, std::vector<VARIANT> args);
    HRESULT SetProperty(DISPID id, VARIANT value);

private:
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params);

    IDispatch* m_pDispatch = nullptr;
};
