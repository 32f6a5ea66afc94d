#include "browserpost/BrowserPost.h"

#include <new>

namespace {

// One factory for the life of the library; its references are not counted.
class CBrowserPostFactory final : public IClassFactory {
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
        auto* browser = new (std::nothrow) CBrowserPost;
        if (browser == nullptr)
            return E_OUTOFMEMORY;
        const HRESULT hr = browser->QueryInterface(riid, ppvObject);
        browser->Release(); // the reference it was born with
        return hr;
    }

    HRESULT LockServer(BOOL) override { return S_OK; }
};

CBrowserPostFactory g_factory;

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_InternetExplorer))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}
