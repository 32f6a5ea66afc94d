/*
 * Reads the /proc/self/exe link and cuts the path at its last slash: /opt/app/bin/tool gives
 * /opt/app/bin.
 */
#include "platform/files/ProgramFolder.h"

#include <unistd.h>
#include <climits>

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}
