/*
 * Writes short-lived pages into a folder closed to other users and deletes the old ones.
 * WritePrivatePage first secures the folder, then clears stale pages, and only then creates and
 * fills a new file, so no content is written when the folder fails its checks. The checks run on
 * an open descriptor, so the folder examined is the one whose mode is changed. No state is kept
 * between calls: the folder's path is worked out from the environment each time.
 */
#include "platform/files/PrivatePages.h"

#include "platform/files/UserFolders.h"

#include <cerrno>
#include <ctime>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kPagePrefix[] = "registration-";
constexpr char kPageSuffix[] = ".html";

int MakeFolder(const std::string& path)
{
    // An existing entry counts as success whatever its kind; EnsurePrivateFolder checks afterwards
    // that the page folder is a real one.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// The folder must be a real folder of this user's; one that others may enter
// is closed to them before anything is written into it.
int EnsurePrivateFolder(const std::string& folder, bool createParent)
{
    if (createParent) {
        if (const int error = MakeFolder(fs::path(folder).parent_path().string()); error != 0)
            return error;
    }
    if (const int error = MakeFolder(folder); error != 0)
        return error;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? EPERM : errno;
    struct stat status {};
    int error = fstat(fd, &status) == 0 ? 0 : errno;
    if (error == 0 && status.st_uid != getuid())
        error = EPERM;
    // The mask takes in the set-id and sticky bits too, so 0755 and 02700 both lead to a reset to
    // 0700.
    if (error == 0 && (status.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0)
        error = errno;
    close(fd);
    return error;
}

bool IsPageName(const std::string& name)
{
    return name.starts_with(kPagePrefix) && name.ends_with(kPageSuffix);
}

int WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written for a non-empty request becomes EIO, since retrying could loop for
        // ever.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

std::string PrivatePageFolder()
{
    if (const std::string runtime = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime + "/kestrin";
    const std::string cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? std::string() : cache + "/kestrin";
}

int EnsurePrivatePageFolder()
{
    const std::string folder = PrivatePageFolder();
    if (folder.empty())
        return ENOENT;
    // The runtime folder belongs to the session and is not made here; a cache
    // home may not exist yet on a fresh account.
    const bool createParent = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR").empty();
    return EnsurePrivateFolder(folder, createParent);
}

int WritePrivatePage(std::string_view contents, std::string& path)
{
    if (const int error = EnsurePrivatePageFolder(); error != 0)
        return error;
    const std::string folder = PrivatePageFolder();
    RemoveStalePrivatePages();

    std::string name = folder + "/" + kPagePrefix + "XXXXXX" + kPageSuffix;
    // mkostemps replaces the six X characters in place and needs the suffix length without its
    // NUL: 6 - 1 = 5 for .html.
    const int fd = mkostemps(name.data(), static_cast<int>(sizeof kPageSuffix - 1), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, contents);
    // close can report a delayed write error, so it counts as a failure too, but does not replace
    // an earlier one.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(name.c_str());
        return error;
    }
    path = std::move(name);
    return 0;
}

void RemoveStalePrivatePages()
{
    const std::string folder = PrivatePageFolder();
    if (folder.empty())
        return;
    // Only the user's own real folder: a link planted in its place is not followed.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return;
    struct stat status {};
    if (fstat(folderFd, &status) != 0 || status.st_uid != getuid()) {
        close(folderFd);
        return;
    }
    // On success the stream owns folderFd, which stays usable for fstatat and unlinkat until
    // closedir closes it.
    DIR* entries = fdopendir(folderFd);
    if (entries == nullptr) {
        close(folderFd);
        return;
    }
    const std::time_t oldest = std::time(nullptr) - std::chrono::seconds(kPrivatePageLifetime).count();
    while (const dirent* entry = readdir(entries)) {
        if (!IsPageName(entry->d_name))
            continue;
        struct stat page {};
        if (fstatat(folderFd, entry->d_name, &page, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(page.st_mode) ||
            page.st_uid != getuid())
            continue;
        // The lifetime is 5 minutes, or 300 seconds: a page aged exactly 300 stays, one aged 301
        // goes.
        if (page.st_mtime < oldest)
            unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(entries);
}
