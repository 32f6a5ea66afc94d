/*
 * Exports DllGetClassObject, whose factory builds agents from the two database paths and lets them
 * write the machine's inventory when the effective user is root.
 */
#include "platform/com/ClassFactory.h"
#include "agent/DatabasePath.h"
#include "agent/RavIrezoAgent.h"

#include <unistd.h>

#include <new>

namespace {

CSingleClassFactory<CRavIrezoAgent> g_factory([] {
    return new (std::nothrow) CRavIrezoAgent(RegistrationDatabasePath(), MachineInventoryPath(), geteuid() == 0);
});

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_RavIrezo, rclsid, riid, ppv);
}
