#include "agent/DatabasePath.h"
#include "agent/RavIrezoAgent.h"

#include <new>

namespace {

// One factory for the life of the library; its references are not counted.
class CRavIrezoFactory final : public IClassFactory {
public:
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
        auto* agent = new (std::nothrow) CRavIrezoAgent(RegistrationDatabasePath());
        if (agent == nullptr)
            return E_OUTOFMEMORY;
        const HRESULT hr = agent->QueryInterface(riid, ppvObject);
        agent->Release(); // the reference it was born with
        return hr;
    }

    HRESULT LockServer(BOOL) override { return S_OK; }
};

CRavIrezoFactory g_factory;

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_RavIrezo))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}
