#pragma once

#include "platform/com/Unknown.h"

// The class factory of a test component: a static object whose
// CreateInstance hands the request to a function of the component.
class CTestClassFactory final : public IClassFactory {
public:
    using CreateFn = HRESULT (*)(REFIID riid, void** ppv);

    explicit CTestClassFactory(CreateFn create) : m_create(create) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IClassFactory || riid == IID_IUnknown ? this : nullptr;
        return *ppv != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        return m_create(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    // The body of a component's DllGetClassObject that serves one class.
    HRESULT Serve(REFCLSID served, REFCLSID rclsid, REFIID riid, void** ppv)
    {
        if (!(rclsid == served))
            return CLASS_E_CLASSNOTAVAILABLE;
        return QueryInterface(riid, ppv);
    }

private:
    CreateFn m_create;
};

// Creates a T, hands out the interface asked for, and lets go of the
// creation's own reference: the object lives as long as its callers hold it.
template <typename T>
HRESULT CreateTestObject(REFIID riid, void** ppv)
{
    auto* object = new T;
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}
