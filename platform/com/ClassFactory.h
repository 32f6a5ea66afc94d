#pragma once

#include "platform/com/Unknown.h"

// The class factory of an in-process server that serves one class: one static
// object for the life of the library, whose references are not counted. Each
// CreateInstance makes a new Object through make (null for want of memory);
// the object is born with one reference, which is given up once the interface
// asked for has been handed out.
template <typename Object>
class CSingleClassFactory final : public IClassFactory {
public:
    using MakeFn = Object* (*)();

    explicit CSingleClassFactory(MakeFn make) : m_make(make) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
        return *ppvObject != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        Object* object = m_make();
        if (object == nullptr)
            return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(riid, ppvObject);
        object->Release();
        return hr;
    }

    HRESULT LockServer(BOOL) override { return S_OK; }

    // The body of the library's DllGetClassObject.
    HRESULT Serve(REFCLSID served, REFCLSID rclsid, REFIID riid, void** ppv)
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        if (!(rclsid == served))
            return CLASS_E_CLASSNOTAVAILABLE;
        return QueryInterface(riid, ppv);
    }

private:
    MakeFn m_make;
};
