#include "agent/DatabasePath.h"

#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// Read afresh for each agent: the library holds its own copy of the registry
// layer, separate from the one of the program that loaded it.
std::string RegistryOverride()
{
    const registry::RegistryStore store = registry::LoadStore(registry::StandardHiveSources(), false);
    const registry::StoredValue* value
        = store.Find(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration", u"Database");
    if (value == nullptr || value->type != REG_SZ)
        return {};
    return ToUtf8(RegistryDataText(value->data.data(), value->data.size()));
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

} // namespace

std::string RegistrationDatabasePath()
{
    if (std::string path = RegistryOverride(); !path.empty())
        return path;
    // A relative XDG_DATA_HOME is invalid and is ignored, as XDG-aware programs do.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/kestrin/registration.db";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share/kestrin/registration.db";
}
