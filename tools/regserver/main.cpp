#include "tools/regserver/RegistrationServer.h"
#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/ServerCommandLine.h"
#include "tools/regserver/TlsContext.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <atomic>
#include <iostream>
#include <thread>

namespace {

int List(const std::string& database)
{
    std::string error;
    const auto store = CRegistrationStore::OpenReadOnly(database, error);
    if (!store || !store->List(std::cout, error)) {
        std::cerr << "kestrin-regserver: " << error << std::endl;
        return 1;
    }
    return 0;
}

// SIGINT and SIGTERM are taken by one thread with sigwait, so that stopping the
// server happens in ordinary code and the stores under way are committed.
class CStopOnSignal {
public:
    explicit CStopOnSignal(CRegistrationServer& server)
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        // Blocked before the server starts its workers, which inherit the mask.
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_waiter = std::thread([this, &server] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            if (!m_done)
                server.Stop();
        });
    }

    ~CStopOnSignal()
    {
        // The server ended on its own: wake the waiter.
        m_done = true;
        kill(getpid(), SIGTERM);
        m_waiter.join();
    }

    CStopOnSignal(const CStopOnSignal&) = delete;
    CStopOnSignal& operator=(const CStopOnSignal&) = delete;

private:
    sigset_t m_signals;
    std::atomic<bool> m_done = false;
    std::thread m_waiter;
};

// Each connection holds a descriptor: the caps must fit under the process's limit,
// raised to what the system allows.
HttpFrontOptions FrontOptions(const ServerCommandLine& line)
{
    HttpFrontOptions options;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    // Room for the database, the refused connections being answered and the rest of the process.
    const std::size_t room = files.rlim_cur > 512 ? static_cast<std::size_t>(files.rlim_cur) - 512 : 64;
    options.maxConnections = std::min(line.maxConnections, room);
    options.maxClientConnections = line.maxClientConnections;
    return options;
}

int Serve(const ServerCommandLine& line)
{
    std::string error;
    std::unique_ptr<CTlsContext> tls;
    if (!line.tlsCertificate.empty()) {
        tls = CTlsContext::Load(line.tlsCertificate, line.tlsKey, error);
        if (!tls) {
            std::cerr << "kestrin-regserver: " << error << std::endl;
            return 1;
        }
    }
    const auto store = CRegistrationStore::Open(line.database, error);
    if (!store) {
        std::cerr << "kestrin-regserver: " << error << std::endl;
        return 1;
    }
    CRegistrationServer server(*store, FrontOptions(line), tls.get());
    CStopOnSignal stopOnSignal(server);
    const int port = server.Bind(line.host, line.port, error);
    if (port < 0) {
        std::cerr << "kestrin-regserver: cannot listen on " << line.host << ':' << line.port << ": " << error
                  << std::endl;
        return 1;
    }
    // Tests and scripts read the port from this line when they asked for port 0.
    std::cout << "kestrin-regserver: listening on " << line.host << ':' << port << (tls ? " (HTTPS)" : "") << std::endl;
    if (!server.Run()) {
        std::cerr << "kestrin-regserver: the server failed" << std::endl;
        return 1;
    }
    std::cout << "kestrin-regserver: stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    const ServerCommandLine line = ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.mode == ServerCommandLine::Mode::Help) {
        std::cout << kServerUsage;
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "kestrin-regserver: " << line.error << '\n' << kServerUsage;
        return 2;
    }
    return line.mode == ServerCommandLine::Mode::List ? List(line.database) : Serve(line);
}
