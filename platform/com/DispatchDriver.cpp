/*
 * Holds one reference to an automation object and forwards calls to it by dispatch id.
 * CreateDispatch has to succeed before methods or properties are used, on a thread that has called
 * CoInitialize.
 */
#include "platform/com/DispatchDriver.h"

#include "platform/com/Com.h"

#include <algorithm>

CDispatchDriver::~CDispatchDriver()
{
    ReleaseDispatch();
}

HRESULT CDispatchDriver::CreateDispatch(const char16_t* progId)
{
    // The old object goes first, so a failed creation leaves the driver empty and later calls
    // return E_UNEXPECTED.
    ReleaseDispatch();
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                            reinterpret_cast<void**>(&m_pDispatch));
}

void CDispatchDriver::ReleaseDispatch()
{
    if (m_pDispatch != nullptr)
        m_pDispatch->Release();
    // Makes a repeated release, such as the destructor's, do nothing.
    m_pDispatch = nullptr;
}

HRESULT CDispatchDriver::InvokeMethod(DISPID id, std::vector<VARIANT> args)
{
    // Arguments a, b, c are passed as c, b, a; args is the driver's own copy, so the caller's
    // order is untouched.
    std::reverse(args.begin(), args.end());
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    return Invoke(id, DISPATCH_METHOD, params);
}

HRESULT CDispatchDriver::SetProperty(DISPID id, VARIANT value)
{
    // Automation expects the new value of a property put to be a named argument with this id.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return Invoke(id, DISPATCH_PROPERTYPUT, params);
}

HRESULT CDispatchDriver::Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params)
{
    if (m_pDispatch == nullptr)
        return E_UNEXPECTED;
    return m_pDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, nullptr, nullptr, nullptr);
}
