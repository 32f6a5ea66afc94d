/*
 * Lets tests running as root start a program as another user and hand files over to it; for other
 * users both functions do nothing.
 */
#include "tests/support/Unprivileged.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

void Chown(const std::filesystem::path& path)
{
    // lchown changes a symbolic link itself, so a link inside the folder cannot redirect the
    // change to a file elsewhere.
    if (lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to the unprivileged user");
}

}  // namespace

std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv)
{
    if (geteuid() != 0)
        return argv;
    const std::string id = std::to_string(kUnprivilegedId);
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    return argv;
}

void HandToUnprivilegedUser(const std::string& folder)
{
    if (geteuid() != 0)
        return;
    Chown(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        Chown(entry.path());
}
