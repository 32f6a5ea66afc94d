/*
 * Serves one class from a shared library: DllGetClassObject passes each request to a global
 * factory, whose callback makes a Thing.
 */
#include "TestServer.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentObject.h"

#include <new>

namespace {

class Thing final : public CComponentObject<Thing, ITestThing> {
public:
    Thing() : CComponentObject(IID_ITestThing) {}

    int Answer() override { return 42; }

private:
    friend CComponentObject;
    ~Thing() = default;
};

// The nothrow form gives null when memory runs out, so no exception crosses the library boundary.
CSingleClassFactory<Thing> g_factory([] { return new (std::nothrow) Thing; });

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_TestThing, rclsid, riid, ppv);
}
