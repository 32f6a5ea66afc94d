/*
 * Keeps the set of item keys already offered in a text file under the user's state folder. Reading
 * undoes the line escapes that writing applies, so a key containing line breaks survives the round
 * trip. Writing builds the whole text in memory, puts it in a temporary file and renames that over
 * the old one, so a reader meets either the old set or the new one. Failures are printed to stderr
 * and come back as an empty set or false.
 */
#include "tools/loginoffer/OfferedItems.h"

#include "platform/files/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The backslash must be escaped too, or a key holding a real backslash followed by n would be read
// back as a line feed.
std::string Escaped(const std::string& key)
{
    std::string line;
    for (const char ch : key) {
        if (ch == '\\')
            line += "\\\\";
        else if (ch == '\n')
            line += "\\n";
        else if (ch == '\r')
            line += "\\r";
        else
            line += ch;
    }
    return line;
}

// Takes escapes in pairs from left to right, so two backslashes and an n give one backslash and an
// n. A lone backslash at the end of the line is kept, and an unknown escape yields its second
// character.
std::string Unescaped(const std::string& line)
{
    std::string key;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            key += line[i];
            continue;
        }
        const char next = line[++i];
        key += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return key;
}

// Returns false so that a caller can report and fail in one return statement.
bool Failed(const std::string& path, const char* what, int error)
{
    std::fprintf(stderr, "kestrin-login-offer: %s: %s: %s\n", path.c_str(), what, std::strerror(error));
    return false;
}

// Creates the missing folders of `folder`, each for the user alone.
bool MakeFolders(const std::filesystem::path& folder)
{
    // Ends the recursion: a relative path runs out to an empty parent, an absolute one reaches the
    // root folder.
    if (folder.empty() || std::filesystem::is_directory(folder))
        return true;
    if (!MakeFolders(folder.parent_path()))
        return false;
    // EEXIST counts as success because another process may create the folder between the check
    // above and this call.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ||
           Failed(folder.string(), "cannot create the folder", errno);
}

}  // namespace

std::string OfferedItemsPath()
{
    const std::string stateHome = XdgBaseFolder("XDG_STATE_HOME", ".local/state");
    return stateHome.empty() ? std::string() : stateHome + "/kestrin/offered-items";
}

ItemKeys ReadOfferedItems(const std::string& path)
{
    ItemKeys keys;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // A missing file is normal before the first offer, so it stays silent. An empty path, from
        // a user without a home folder, ends up here as well.
        if (errno != ENOENT)
            Failed(path, "cannot be read; every waiting item counts as new", errno);
        return keys;
    }
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            keys.insert(Unescaped(line));
    return keys;
}

bool WriteOfferedItems(const std::string& path, const ItemKeys& keys)
{
    if (path.empty())
        return Failed("offered-items", "no home folder to keep it in", ENOENT);
    if (!MakeFolders(std::filesystem::path(path).parent_path()))
        return false;
    std::string text;
    for (const std::string& key : keys)
        text += Escaped(key) + '\n';
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp replaces the six X characters in place and creates the file for the user alone.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Failed(path, "cannot be written", errno);
    // The data is synced before the rename, so that the new name does not come to stand for
    // contents still unwritten after a crash.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // Saved at once, since close and unlink may change errno before the failure is reported.
    const int error = errno;
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        const int failure = written ? errno : error;
        unlink(temporary.c_str());
        return Failed(path, "cannot be written", failure);
    }
    return true;
}
