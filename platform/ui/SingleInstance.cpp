/*
 * Keeps one wizard per user with a file lock, and lets a later start call the first one forward
 * through a Unix socket in the same folder. BecomeTheUsersOnlyWizard either takes the lock and
 * opens the listening socket, or finds the lock held and connects to that socket once.
 * WatchFrontRequests then ties the socket to the event loop, so it has to run after the lock is
 * taken and the application object exists. Connections made before that wait in the listen
 * backlog.
 */
#include "platform/ui/SingleInstance.h"

#include "platform/files/PrivatePages.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ui::detail {
bool ModalTestHookInstalled();
}  // namespace ui::detail

namespace {

constexpr char kLockName[] = "/wizard.lock";
constexpr char kSocketName[] = "/wizard.socket";

// Both stay open while the process runs: the lock is the claim, the socket the
// running wizard's door. Neither reaches a program the wizard starts.
int g_lockFd = -1;
int g_listenFd = -1;
QSocketNotifier* g_frontNotifier = nullptr;  // a child of the application

// False when the path does not fit: the terminating zero is copied too, so a 108-byte sun_path
// takes at most 107 characters.
bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void OpenDoor(const std::string& path)
{
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return;
    // Left by an earlier wizard: whoever holds the lock owns the name.
    ::unlink(path.c_str());
    // Non-blocking, so that the accept loop in AnswerRequests ends once the queue is empty instead
    // of stalling the event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    g_listenFd = fd;
}

void KnockOnDoor(const std::string& path)
{
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The connection is the request; the running wizard needs nothing more.
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

void BringToFront()
{
    // A modal dialog comes first, since it keeps input from the other windows; otherwise the last
    // visible top-level window in the list is taken.
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                window = widget;
        }
    }
    if (window == nullptr)
        return;
    window->raise();
    window->activateWindow();
}

void AnswerRequests()
{
    int fd;
    // Empties the whole queue first, so several starts at once raise the window only once.
    while ((fd = ::accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
        ::close(fd);
    BringToFront();
}

}  // namespace

namespace ui {

bool BecomeTheUsersOnlyWizard()
{
    // A repeated call must not open the lock file again: flock treats a second open as a rival,
    // even within one process.
    if (g_lockFd >= 0 || detail::ModalTestHookInstalled())
        return true;
    const std::string folder = PrivatePageFolder();
    if (folder.empty() || EnsurePrivatePageFolder() != 0)
        return true;
    const std::string lockPath = folder + kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        g_lockFd = fd;
        OpenDoor(folder + kSocketName);
        return true;
    }
    // Read before close, which may change errno. Any other error counts as having no lock to take,
    // and the wizard runs.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (held)
        KnockOnDoor(folder + kSocketName);
    return !held;
}

}  // namespace ui

namespace ui::detail {

void WatchFrontRequests()
{
    if (g_listenFd < 0 || g_frontNotifier || !QCoreApplication::instance())
        return;
    g_frontNotifier = new QSocketNotifier(g_listenFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_frontNotifier, &QSocketNotifier::activated, g_frontNotifier, [] { AnswerRequests(); });
    // The application deletes its child notifier; clearing the pointer lets WatchFrontRequests set
    // up a new one for a later application.
    QObject::connect(g_frontNotifier, &QObject::destroyed, [] { g_frontNotifier = nullptr; });
}

}  // namespace ui::detail
