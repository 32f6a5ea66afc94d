#include "agent/DatabasePath.h"

#include "platform/files/UserFolders.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <cstdio>

namespace {

constexpr char16_t kSettingsKey[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration";

const char* TypeName(DWORD type)
{
    switch (type) {
    case REG_EXPAND_SZ: return "an expandable string";
    case REG_BINARY: return "binary (hex:)";
    case REG_DWORD: return "a dword";
    case REG_MULTI_SZ: return "a multi-string";
    default: return "not a string";
    }
}

// The text of a path value; a value that is not one plain text is reported
// and gives nothing, so that the default place is used.
std::string RegistryOverride(const char16_t* name)
{
    // Read afresh for each agent: the library holds its own copy of the
    // registry layer, separate from the one of the program that loaded it.
    const registry::RegistryStore store = registry::LoadStore(registry::StandardHiveSources(), false);
    const registry::StoredValue* value = store.Find(kSettingsKey, name);
    if (value == nullptr)
        return {};
    const char* problem = nullptr;
    std::u16string text;
    if (value->type != REG_SZ) {
        problem = TypeName(value->type);
    } else {
        text = RegistryDataText(value->data.data(), value->data.size());
        // The data end with the one NUL that terminates the text, if any.
        const std::size_t textBytes = text.size() * sizeof(char16_t);
        if (value->data.size() > textBytes + sizeof(char16_t))
            problem = "a text holding a NUL";
    }
    if (problem != nullptr) {
        std::fprintf(stderr, "RavIrezo: the \"%s\" setting is %s, not a path; the default place is used\n",
                     ToUtf8(name).c_str(), problem);
        return {};
    }
    return ToUtf8(text);
}

}  // namespace

std::string RegistrationDatabasePath()
{
    if (std::string path = RegistryOverride(u"Database"); !path.empty())
        return path;
    const std::string dataHome = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    return dataHome.empty() ? std::string() : dataHome + "/kestrin/registration.db";
}

std::string MachineInventoryPath()
{
    std::string path = RegistryOverride(u"Inventory");
    return path.empty() ? std::string(kDefaultMachineInventory) : path;
}
