// The recording agent served as the registration agent's class, for tools
// that create the agent through the registry.

#include "tests/support/RecordingAgent.h"
#include "tests/support/TestClassFactory.h"

namespace {

CRecordingAgent g_agent;

HRESULT CreateAgent(REFIID riid, void** ppv)
{
    return g_agent.QueryInterface(riid, ppv);
}

CTestClassFactory g_factory(CreateAgent);

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_RavIrezo, rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) CRecordingAgent* TheServedAgent()
{
    return &g_agent;
}
