#include "TestServer.h"

#include "tests/support/TestClassFactory.h"

namespace {

class Thing final : public ITestThing {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!(riid == IID_IUnknown || riid == IID_ITestThing)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<ITestThing*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    int Answer() override { return 42; }

private:
    ~Thing() = default;
    ULONG m_refs = 0;
};

CTestClassFactory g_factory(CreateTestObject<Thing>);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_TestThing, rclsid, riid, ppv);
}
