#pragma once

#include "tools/regserver/AdmissionControl.h"
#include "tools/regserver/FileDescriptor.h"
#include "tools/regserver/HttpConnection.h"
#include "tools/regserver/HttpFrontOptions.h"
#include "tools/regserver/HttpMessage.h"
#include "tools/regserver/WorkerPool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CTlsContext;

// The server's HTTP/1.1 side: one thread waits on every connection (epoll),
// reads and bounds each request, and hands complete ones to a pool of
// workers; a connection costs a buffer, never a thread, so slow clients hold
// nobody up. Answers go out in request order; a connection over the caps is
// answered 503 with Retry-After and closed.
class CHttpFront : private CHttpConnection::Owner {
public:
    using Handler = CWorkerPool::Handler;

    // tls may be null (plain HTTP); it must outlive the front.
    CHttpFront(const HttpFrontOptions& options, Handler handler, const CTlsContext* tls);
    ~CHttpFront();
    CHttpFront(const CHttpFront&) = delete;
    CHttpFront& operator=(const CHttpFront&) = delete;

    // Port 0 picks a free port. Returns the bound port, or -1 with the
    // reason (an unknown host, a port in use, no permission) in error.
    int Bind(const std::string& host, int port, std::string& error);
    // Serves on a socket already listening (socket activation); the front owns it.
    // Returns its port (0 for a Unix socket), or -1.
    int Adopt(int listener);
    // Serves until Stop. Then closes connections whose request is incomplete,
    // answers those under way, and returns within the shutdown grace.
    bool Run();
    // Safe from any thread.
    void Stop();
    // Client connections open now; safe from any thread.
    std::size_t OpenConnections() const { return m_openConnections; }
    // After Run: workers still busy past the shutdown grace (a database that does not answer). Nothing
    // they touch may then be destroyed: the process must end without running destructors.
    bool WorkersStuck() const { return m_workersStuck; }

private:
    using Clock = std::chrono::steady_clock;
    struct Slot {
        std::unique_ptr<CHttpConnection> connection;
        std::string client;
        std::string counted;  // the client it counts for (CAdmissionControl::ClientOf)
        CAdmissionControl::Verdict verdict;
        std::uint32_t watched = 0;    // the epoll events asked for
        std::string forwardedClient;  // of the request under way, counted, when a trusted proxy named one
    };

    void Dispatch(std::uint64_t connection, HttpRequest request) override;
    bool ShuttingDown() const override { return m_shuttingDown; }
    std::optional<HttpResponse> AdmitRequest(std::uint64_t connection, HttpRequest& request) override;
    bool TakeBodyMemory(std::size_t bytes) override;
    void ReturnBodyMemory(std::size_t bytes) override;
    void ReleaseForwardedClient(Slot& slot);

    void Wake();
    void AcceptAll();
    void ResumeAccepting();
    void WatchForInput(int fd, std::uint64_t id);
    void Admit(CFileDescriptor socket);
    // Closes an idle connection of a client holding more connections than the newcomer's; false when none.
    // One idle a while goes first, from the client holding the most, the oldest of its.
    bool EvictIdle(const std::string& newcomer);
    // Over the caps with no room even to refuse properly: 503 in one send, then closed.
    void RefuseInPassing(CConnectionTransport& transport);
    void OnEvent(std::uint64_t id, std::uint32_t events);
    // Closes the connection when step is false, else asks epoll for what it waits for.
    void Settle(Slot& slot, bool step);
    void Close(Slot& slot);
    void Watch(Slot& slot);
    void TakeAnswers();
    void CheckDeadlines();
    void BeginShutdown();
    void CloseAll();

    const HttpFrontOptions m_options;
    const CTlsContext* m_tls;
    CAdmissionControl m_admission;
    CFileDescriptor m_listener;
    CFileDescriptor m_epoll;
    CFileDescriptor m_wake;  // eventfd: answers ready, or Stop
    std::atomic<bool> m_stopRequested = false;
    bool m_shuttingDown = false;
    Clock::time_point m_shutdownEnd;
    bool m_acceptPaused = false;
    bool m_workersStuck = false;
    std::uint64_t m_nextId = 2;  // 0 and 1 are the listener and the wake-up
    std::map<std::uint64_t, Slot> m_connections;
    std::atomic<std::size_t> m_openConnections = 0;
    std::map<std::string, std::size_t> m_perForwardedClient;  // requests under way
    std::size_t m_bodyMemory = 0;                             // counted for the requests' bodies
    CWorkerPool m_workers;  // last: stopped first, while what its workers touch still exists
};
