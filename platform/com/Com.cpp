/*
 * Creates objects from in-process servers. CoCreateInstance looks up the library path in the
 * registry, loads the library, finds its exported entry point and has the class factory make the
 * object, with a result code for the step that failed. The initialisation count belongs to each
 * thread, while the table of loaded libraries is shared and guarded by a mutex.
 */
#include "platform/com/Com.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

// A count rather than a flag, so nested CoInitialize calls each need their own CoUninitialize.
thread_local int t_initializeCount = 0;

// Libraries stay loaded for the life of the process: objects they made may
// outlive every reference the loader knows of.
void* LoadServer(const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(path); it != loaded.end())
        return it->second;
    // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
    // keeps the servers' symbols apart, as they all export the same entry point name.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed load is not remembered, so a later call tries again.
    if (library != nullptr)
        loaded.emplace(path, library);
    return library;
}

// The registered library path, or an empty string when the class is not registered.
std::string InprocServerPath(REFCLSID rclsid)
{
    const std::u16string subKey = u"CLSID\\" + GuidToString(rclsid) + u"\\InprocServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::vector<std::uint8_t> bytes;
    // The first query asks for the size alone, and the second fills a buffer of that size.
    LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        bytes.resize(size);
        status = RegQueryValueExW(key, nullptr, nullptr, &type, bytes.data(), &size);
    }
    // Closed before the status is examined, so failed queries release the key too.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return ToUtf8(RegistryDataText(bytes.data(), bytes.size()));
}

HRESULT CreateFromFactory(DllGetClassObjectFn getClassObject, REFCLSID rclsid, REFIID riid, void** ppv)
{
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(rclsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    // Success with a null pointer counts as a server error, here and for the object below, so a
    // caller that sees success has a usable pointer.
    if (factory == nullptr)
        return CO_E_ERRORINDLL;
    hr = factory->CreateInstance(nullptr, riid, ppv);
    // The factory is released whether or not creation worked; the object holds its own reference.
    factory->Release();
    if (SUCCEEDED(hr) && *ppv == nullptr)
        return CO_E_ERRORINDLL;
    return hr;
}

}  // namespace

HRESULT CoInitialize(void* /*reserved*/)
{
    return ++t_initializeCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Surplus calls are ignored, which keeps the count from going negative.
    if (t_initializeCount > 0)
        --t_initializeCount;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (t_initializeCount == 0)
        return CO_E_NOTINITIALIZED;
    if (pUnkOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    const std::string path = InprocServerPath(rclsid);
    // An empty path covers an absent key, a failed query and a value that is not text.
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    void* library = LoadServer(path);
    if (library == nullptr)
        return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    if (getClassObject == nullptr)
        return CO_E_ERRORINDLL;
    // Exceptions from the server's code stop here and become a result code.
    try {
        return CreateFromFactory(getClassObject, rclsid, riid, ppv);
    } catch (...) {
        *ppv = nullptr;
        return CO_E_ERRORINDLL;
    }
}
