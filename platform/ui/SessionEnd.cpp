#include "platform/ui/SessionEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGHUP};

// The handler only writes the signal's number into the pipe; the event loop reads it.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_endSignal{0};
QSocketNotifier* g_notifier = nullptr;  // a child of the application, which deletes it

void OnSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full pipe already holds a request: nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void ReadRequests()
{
    char bytes[16];
    ssize_t got = 0;
    int last = 0;
    while ((got = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[got - 1];
    if (last != 0)
        ui::detail::RequestEnd(last);
}

}  // namespace

namespace ui {

int EndRequestSignal()
{
    return g_endSignal.load();
}

}  // namespace ui

namespace ui::detail {

void WatchSessionEnd()
{
    if (g_notifier || !QCoreApplication::instance())
        return;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;  // the signals keep their default action: the process ends without storing
    }
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { ReadRequests(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kWatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void StopWatchingSessionEnd()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kWatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete g_notifier;
    g_notifier = nullptr;
    // A signal that came after the last dialog had gone is still the session's end.
    if (g_pipe[0] >= 0) {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) > 0) {
            if (g_endSignal.load() == 0)
                g_endSignal.store(byte);
        }
    }
}

void RequestEnd(int signalNumber)
{
    int expected = 0;
    g_endSignal.compare_exchange_strong(expected, signalNumber);
    CancelModalDialogs();
}

}  // namespace ui::detail
