// The recording agent served as the registration agent's class, for tools
// that create the agent through the registry.

#include "platform/com/ClassFactory.h"
#include "tests/support/RecordingAgent.h"

namespace {

CRecordingAgent g_agent;

// One agent for the life of the library, so that the test can read what it was told.
CSingleClassFactory<CRecordingAgent> g_factory([] {
    g_agent.AddRef();
    return &g_agent;
});

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_RavIrezo, rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) CRecordingAgent* TheServedAgent()
{
    return &g_agent;
}
