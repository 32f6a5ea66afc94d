#include "TestServer.h"

#include "tests/support/TestClassFactory.h"

namespace {

class Thing final : public CTestObject<Thing, ITestThing, IID_ITestThing> {
public:
    int Answer() override { return 42; }

private:
    friend CTestObject;
    ~Thing() = default;
};

CTestClassFactory g_factory(CreateTestObject<Thing>);

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_TestThing, rclsid, riid, ppv);
}
