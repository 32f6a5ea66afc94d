/*
 * Answers registry open, query and close calls from one store shared by the whole process. An open
 * joins the parent's path with the subkey, checks the result against the store and hands out a new
 * handle that holds just that path. A query looks the path up afresh, so an open handle sees
 * whatever store is current. One mutex guards both the store and the set of open handles.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryStore.h"
#include "platform/text/Text.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

struct RegistryKey {
    std::u16string path;
};

namespace {

RegistryKey g_localMachine{u"HKEY_LOCAL_MACHINE"};
RegistryKey g_classesRoot{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes"};

struct ProcessRegistry {
    std::mutex mutex;
    std::optional<registry::RegistryStore> store;
    // Searched by address before a handle is dereferenced, so a pointer not held here is refused
    // unread.
    std::set<const RegistryKey*> openKeys;
};

ProcessRegistry& Process()
{
    static ProcessRegistry registry;
    return registry;
}

// The caller must hold the mutex, and keep it while using the reference, because
// UseHivesForProcess and ResetProcessStore replace or drop the store.
const registry::RegistryStore& StoreLocked(ProcessRegistry& process)
{
    if (!process.store)
        process.store = registry::LoadStore(registry::StandardHiveSources());
    return *process.store;
}

bool IsPredefined(const RegistryKey* key)
{
    return key == &g_localMachine || key == &g_classesRoot;
}

bool IsValidLocked(ProcessRegistry& process, const RegistryKey* key)
{
    return IsPredefined(key) || process.openKeys.contains(key);
}

}  // namespace

const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;
const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;

namespace registry {

void UseHivesForProcess(const std::vector<HiveSource>& sources)
{
    ProcessRegistry& process = Process();
    std::lock_guard lock(process.mutex);
    process.store = LoadStore(sources);
}

void ResetProcessStore()
{
    ProcessRegistry& process = Process();
    std::lock_guard lock(process.mutex);
    process.store.reset();
}

}  // namespace registry

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD /*options*/, DWORD /*samDesired*/, HKEY* result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    ProcessRegistry& process = Process();
    std::lock_guard lock(process.mutex);
    if (!IsValidLocked(process, key))
        return ERROR_INVALID_HANDLE;
    std::u16string path = key->path;
    std::u16string_view sub(subKey != nullptr ? subKey : u"");
    // Under HKEY_CLASSES_ROOT, "http\" becomes HKEY_LOCAL_MACHINE\SOFTWARE\Classes\http; a null,
    // empty or all-backslash subkey gives a new handle to the key itself.
    while (!sub.empty() && sub.back() == u'\\')
        sub.remove_suffix(1);
    if (!sub.empty())
        path += u'\\' + std::u16string(sub);
    if (!StoreLocked(process).HasKey(path))
        return ERROR_FILE_NOT_FOUND;
    auto opened = std::make_unique<RegistryKey>(RegistryKey{std::move(path)});
    // Ownership is released only after the insert, so that a throwing insert still frees the key.
    process.openKeys.insert(opened.get());
    *result = opened.release();
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* reserved, DWORD* type, std::uint8_t* data,
                      DWORD* cbData)
{
    if (reserved != nullptr || (data != nullptr && cbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    ProcessRegistry& process = Process();
    std::lock_guard lock(process.mutex);
    if (!IsValidLocked(process, key))
        return ERROR_INVALID_HANDLE;
    const registry::StoredValue* value = StoreLocked(process).Find(key->path, FromText(valueName));
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    const auto size = static_cast<DWORD>(value->data.size());
    // For a 10-byte value and a *cbData of 4, nothing is copied and *cbData becomes 10; the type,
    // if asked for, is already set.
    if (data != nullptr && *cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr && size != 0)
        std::memcpy(data, value->data.data(), size);
    if (cbData != nullptr)
        *cbData = size;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    ProcessRegistry& process = Process();
    std::lock_guard lock(process.mutex);
    // The predefined keys are static objects, so they must not reach the delete below.
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    if (process.openKeys.erase(key) == 0)
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
