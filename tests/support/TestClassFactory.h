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

// A test component that serves one interface: it counts its references and
// deletes itself when the last one goes. Derived befriends it when its
// destructor is private (so that it can only live on the heap).
template <typename Derived, typename Interface, const IID& kServed>
class CTestObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!(riid == IID_IUnknown || riid == kServed)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

protected:
    ~CTestObject() = default;

private:
    ULONG m_refs = 0;
};
