/*
 * Finds per-user folders by trying the environment first and the account's password entry second,
 * accepting only absolute paths from either.
 */
#include "platform/files/UserFolders.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

std::string AbsoluteEnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    if (std::string home = AbsoluteEnvironmentPath("HOME"); !home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings in entry point into buffer, so the path is copied into the result before buffer
    // is destroyed. A failed lookup or a missing entry ends in the empty result.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string XdgBaseFolder(const char* variable, const char* underHome)
{
    if (std::string folder = AbsoluteEnvironmentPath(variable); !folder.empty())
        return folder;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + underHome;
}
