/*
 * Serves CLSID_InternetExplorer from one static factory, whose creator yields null rather than an
 * exception when memory runs out.
 */
#include "platform/com/ClassFactory.h"
#include "browserpost/BrowserPost.h"

#include <new>

namespace {

CSingleClassFactory<CBrowserPost> g_factory([] { return new (std::nothrow) CBrowserPost; });

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_InternetExplorer, rclsid, riid, ppv);
}
