/*
 * Starts a program from a command line and reports whether it got going. StartProcess splits the
 * line, spawns the program with the signal and descriptor settings of CSpawnSetup, and lets
 * WatchStart look at the child for a bounded time. A child that ends during the watch is reaped
 * there; one that runs on is handed to ReapWhenDone, so one place at a time is responsible for it.
 * Spawn errors go through Win32ErrorFromErrno.
 */
#include "platform/process/Process.h"

#include "platform/base/WinError.h"
#include "platform/text/Text.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

void ReapWhenDone(pid_t pid)
{
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until this process
        // ends, which is harmless for a one-off launch.
    }
}

enum class Watched { StillRunning, EndedWell, EndedBadly };

// Waits (bounded) for the child to end. A child that cannot be watched, or
// that somebody else reaped, counts as started.
Watched WatchStart(pid_t pid)
{
    // Through syscall: this C library's header declares pidfd_open without C linkage.
    const int watch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (watch < 0)
        return Watched::StillRunning;
    // A pidfd becomes readable when its process ends, so poll waits for the end or the time-out
    // without reaping the child.
    pollfd entry{watch, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&entry, 1, kStartWatchMilliseconds)) < 0 && errno == EINTR) {
    }
    close(watch);
    if (ready <= 0)
        return Watched::StillRunning;
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped != pid)
        return Watched::EndedWell;
    // A child killed by a signal has no exit status and counts as EndedBadly.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Watched::EndedWell : Watched::EndedBadly;
}

// Only the standard streams go to the child, with default signal handling
// and nothing blocked, whatever this process has set up for itself.
class CSpawnSetup {
public:
    CSpawnSetup()
    {
        posix_spawn_file_actions_init(&m_actions);
        // Closes descriptor 3 and everything above it in the child, leaving 0, 1 and 2.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
        posix_spawnattr_init(&m_attributes);
        // The signal mask is inherited across exec, so an empty one is set explicitly.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t reset;
        sigemptyset(&reset);
        // Handlers are reset by exec, but an ignored signal stays ignored. A child that inherited
        // an ignored SIGPIPE would not be ended by writing to a closed pipe.
        sigaddset(&reset, SIGPIPE);
        posix_spawnattr_setsigdefault(&m_attributes, &reset);
        // The mask and the default set take effect only with these flags.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~CSpawnSetup()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    CSpawnSetup(const CSpawnSetup&) = delete;
    CSpawnSetup& operator=(const CSpawnSetup&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

}  // namespace

LONG Win32ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENAMETOOLONG:
    case E2BIG: return ERROR_FILENAME_EXCED_RANGE;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
    }
}

LONG StartProcess(std::u16string_view commandLine)
{
    // Arguments are passed as C strings, so a NUL would silently cut one short.
    if (commandLine.find(u'\0') != std::u16string_view::npos)
        return ERROR_INVALID_PARAMETER;

    std::vector<std::string> args;
    for (const std::u16string& arg : SplitCommandLine(commandLine))
        args.push_back(ToUtf8(arg));
    // Filled only once args is complete: growing args could move its strings and leave these
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const CSpawnSetup setup;
    pid_t pid = 0;
    // The error number is the return value; errno is not used.
    const int error = posix_spawnp(&pid, argv.front(), setup.Actions(), setup.Attributes(), argv.data(), environ);
    if (error != 0)
        return Win32ErrorFromErrno(error);
    // Only a child still running needs a reaper; in the other two cases waitpid has already been
    // called for it.
    switch (WatchStart(pid)) {
    case Watched::StillRunning: ReapWhenDone(pid); return ERROR_SUCCESS;
    case Watched::EndedWell: return ERROR_SUCCESS;
    case Watched::EndedBadly: return ERROR_PROCESS_ABORTED;
    }
    return ERROR_SUCCESS;
}
