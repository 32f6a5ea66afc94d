#include "tools/regserver/MonitoringEndpoints.h"
#include "tools/regserver/PassedSockets.h"
#include "tools/regserver/RegistrationExport.h"
#include "tools/regserver/RegistrationServer.h"
#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/ServerCommandLine.h"
#include "tools/regserver/ServerLog.h"
#include "tools/regserver/ServerMetrics.h"
#include "tools/regserver/TlsContext.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>

namespace {

// list and export: reads the database, never writes it. An output that could not be
// written whole (a full disk, a closed pipe) is a failure, not a shorter listing.
int ReadOut(const StoreTarget& database, const std::function<bool(CRegistrationStore&, std::string&)>& read)
{
    std::string error;
    const auto store = CRegistrationStore::Open(database, CRegistrationStore::Access::ReadOnly, error);
    bool ok = store && read(*store, error);
    if (ok && !std::cout.flush()) {
        ok = false;
        error = "the output could not be written";
    }
    if (!ok) {
        std::cerr << "kestrin-regserver: " << error << std::endl;
        return 1;
    }
    return 0;
}

int List(const ServerCommandLine& line)
{
    return ReadOut(*line.database,
                   [](CRegistrationStore& store, std::string& error) { return store.List(std::cout, error); });
}

int Export(const ServerCommandLine& line)
{
    return ReadOut(*line.database, [&line](CRegistrationStore& store, std::string& error) {
        CRegistrationExport exporter(std::cout, *line.exportFormat);
        const bool read = store.ReadRows(
            line.exportSince, [&exporter](const ListingRow& row) { exporter.Add(row); }, error);
        exporter.Finish();
        return read;
    });
}

// SIGINT and SIGTERM stop, SIGHUP reloads: one thread takes them with sigwait,
// so that both happen in ordinary code and the stores under way are committed.
class CSignalWaiter {
public:
    CSignalWaiter(std::function<void()> stop, std::function<void()> reload)
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGHUP);
        // Blocked before the server starts its workers, which inherit the mask.
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_waiter = std::thread([this, stop = std::move(stop), reload = std::move(reload)] {
            for (;;) {
                int signal = 0;
                sigwait(&m_signals, &signal);
                if (m_done)
                    return;
                if (signal != SIGHUP) {
                    stop();
                    return;
                }
                reload();
            }
        });
    }

    ~CSignalWaiter()
    {
        // The server ended on its own: wake the waiter.
        m_done = true;
        kill(getpid(), SIGTERM);
        m_waiter.join();
    }

    CSignalWaiter(const CSignalWaiter&) = delete;
    CSignalWaiter& operator=(const CSignalWaiter&) = delete;

private:
    sigset_t m_signals;
    std::atomic<bool> m_done = false;
    std::thread m_waiter;
};

void ReloadTls(CTlsContext* tls)
{
    std::string error;
    // The workers may be writing lines of their own meanwhile.
    if (!tls)
        WriteLogLine(LogStream::Out, "SIGHUP: nothing to reload without TLS");
    else if (tls->Reload(error))
        WriteLogLine(LogStream::Out, "SIGHUP: reloaded the TLS certificate and key");
    else
        WriteLogLine(LogStream::Err, "SIGHUP: kept the TLS certificate and key in use: " + error);
}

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
    options.bodyMemory = line.maxBodyMemoryMiB * 1024 * 1024;
    options.trustedProxies = line.trustedProxies;
    return options;
}

// On the socket systemd passed (socket activation), or else on --listen.
bool Listen(CRegistrationServer& server, const ServerCommandLine& line, const std::vector<int>& passed, bool tls)
{
    const char* const scheme = tls ? " (HTTPS)" : "";
    if (passed.size() > 1) {
        std::cerr << "kestrin-regserver: systemd passed " << passed.size() << " sockets; it listens on one"
                  << std::endl;
        return false;
    }
    if (!passed.empty()) {
        if (server.Adopt(passed.front()) < 0) {
            std::cerr << "kestrin-regserver: cannot listen on the socket systemd passed" << std::endl;
            return false;
        }
        std::cout << "kestrin-regserver: listening on " << ListeningAddress(passed.front()) << scheme
                  << " (passed by systemd)" << std::endl;
        return true;
    }
    std::string error;
    const int port = server.Bind(line.host, line.port, error);
    if (port < 0) {
        std::cerr << "kestrin-regserver: cannot listen on " << line.host << ':' << line.port << ": " << error
                  << std::endl;
        return false;
    }
    // Tests and scripts read the port from this line when they asked for port 0.
    std::cout << "kestrin-regserver: listening on " << line.host << ':' << port << scheme << std::endl;
    return true;
}

// Health and metrics: a few operators' tools and load balancers, never the public.
HttpFrontOptions MonitoringOptions()
{
    HttpFrontOptions options;
    options.maxConnections = 64;
    options.maxClientConnections = 64;
    options.workers = 2;
    return options;
}

// The bound port; 0 without --metrics-listen, -1 when it cannot be bound.
int BindMonitoring(CHttpFront& monitoring, const ServerCommandLine& line)
{
    if (line.metricsHost.empty())
        return 0;
    std::string error;
    const int port = monitoring.Bind(line.metricsHost, line.metricsPort, error);
    if (port < 0)
        std::cerr << "kestrin-regserver: cannot listen on " << line.metricsHost << ':' << line.metricsPort
                  << " for health and metrics: " << error << std::endl;
    return port;
}

int Serve(const ServerCommandLine& line)
{
    const PassedSockets passed = TakePassedSockets();
    if (!passed.error.empty()) {
        std::cerr << "kestrin-regserver: " << passed.error << std::endl;
        return 1;
    }
    std::string error;
    std::unique_ptr<CTlsContext> tls;
    if (!line.tlsCertificate.empty()) {
        tls = CTlsContext::Load(line.tlsCertificate, line.tlsKey, error);
        if (!tls) {
            std::cerr << "kestrin-regserver: " << error << std::endl;
            return 1;
        }
    }
    const auto store = CRegistrationStore::Open(*line.database, CRegistrationStore::Access::ReadWrite, error);
    if (!store) {
        std::cerr << "kestrin-regserver: " << error << std::endl;
        return 1;
    }
    CServerMetrics metrics;
    store->ObserveCommits([&metrics](const CRegistrationStore::CommitSummary& commit) { metrics.CountCommit(commit); });
    CRegistrationServer server(*store, metrics, FrontOptions(line), tls.get());
    CMonitoringEndpoints endpoints(*store, metrics, [&server] { return server.OpenConnections(); });
    CHttpFront monitoring(
        MonitoringOptions(), [&endpoints](const HttpRequest& request) { return endpoints.Answer(request); }, nullptr);
    CSignalWaiter signals(
        [&server, &monitoring] {
            server.Stop();
            monitoring.Stop();
        },
        [&tls] { ReloadTls(tls.get()); });
    // Both listen before the first line: whoever reads it may ask either address at once.
    const int monitoringPort = BindMonitoring(monitoring, line);
    if (monitoringPort < 0 || !Listen(server, line, passed.descriptors, tls != nullptr))
        return 1;
    if (monitoringPort > 0)
        std::cout << "kestrin-regserver: health and metrics on " << line.metricsHost << ':' << monitoringPort
                  << std::endl;
    std::thread monitoringThread;
    if (monitoringPort > 0)
        monitoringThread = std::thread([&monitoring] { monitoring.Run(); });
    const bool served = server.Run();
    monitoring.Stop();
    if (monitoringThread.joinable())
        monitoringThread.join();
    FlushLogRepeats();
    if (served && (server.WorkersStuck() || monitoring.WorkersStuck())) {
        // They were answered 503. Waiting would break the promise to stop within the grace; destroying what
        // they use would pull the store from under them: the process ends here.
        WriteLogLine(LogStream::Err, "stopped with requests still waiting for the database (answered 503)");
        std::_Exit(1);
    }
    if (!served) {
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
    switch (line.mode) {
    case ServerCommandLine::Mode::List: return List(line);
    case ServerCommandLine::Mode::Export: return Export(line);
    default: return Serve(line);
    }
}
