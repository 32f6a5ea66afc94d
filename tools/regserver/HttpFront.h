#pragma once

#include "tools/regserver/HttpMessage.h"
#include "tools/regserver/HttpRequestParser.h"
#include "tools/regserver/TrustedProxies.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTlsContext;

struct HttpFrontOptions {
    std::size_t maxConnections = 1024;
    std::size_t maxClientConnections = 64;  // from one client address; requests at once from one forwarded client
    CTrustedProxies trustedProxies;         // their connections count only against maxConnections
    std::size_t workers = 64;
    HttpLimits limits;
    std::chrono::milliseconds headDeadline{10000};     // first byte to the end of the head
    std::chrono::milliseconds requestDeadline{60000};  // first byte to the end of the body
    std::chrono::milliseconds keepAliveIdle{5000};     // between requests
    std::chrono::milliseconds writeDeadline{30000};    // one answer going out
    std::chrono::milliseconds lingerTime{2000};        // reading and dropping what follows a last answer
    std::chrono::milliseconds shutdownGrace{3000};     // for answers under way at shutdown
    std::function<void(int status)> countAnswer;       // told of every answer, when set
};

// The server's HTTP/1.1 side: one thread waits on every connection (epoll),
// reads and bounds each request, and hands complete ones to a pool of
// workers; a connection costs a buffer, never a thread, so slow clients hold
// nobody up. Answers go out in request order; a connection over the caps is
// answered 503 with Retry-After and closed.
class CHttpFront {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // tls may be null (plain HTTP); it must outlive the front.
    CHttpFront(const HttpFrontOptions& options, Handler handler, const CTlsContext* tls);
    ~CHttpFront();
    CHttpFront(const CHttpFront&) = delete;
    CHttpFront& operator=(const CHttpFront&) = delete;

    // Port 0 picks a free port. Returns the bound port, or -1.
    int Bind(const std::string& host, int port);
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

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;
    using ConnectionPtr = std::unique_ptr<Connection>;

    void AcceptAll();
    void ResumeAccepting();
    void WatchForInput(int fd, std::uint64_t id);
    void Admit(int fd);
    void OnEvent(std::uint64_t id, std::uint32_t events);
    bool Read(Connection& connection);
    bool Process(Connection& connection);
    bool AttributeRequest(Connection& connection);
    void ReleaseForwardedClient(Connection& connection);
    bool Flush(Connection& connection);
    bool Respond(Connection& connection, const HttpResponse& response, bool close);
    bool Linger(Connection& connection);
    void Close(Connection& connection);
    void Watch(Connection& connection);
    void TakeAnswers();
    void CheckDeadlines();
    void BeginShutdown();

    void Work();
    void StartWorkers();
    void StopWorkers();

    const HttpFrontOptions m_options;
    const Handler m_handler;
    const CTlsContext* m_tls;
    int m_listener = -1;
    int m_epoll = -1;
    int m_wake = -1;  // eventfd: answers ready, or Stop
    std::atomic<bool> m_stopRequested = false;
    bool m_shuttingDown = false;
    Clock::time_point m_shutdownEnd;
    bool m_acceptPaused = false;
    std::uint64_t m_nextId = 2;  // 0 and 1 are the listener and the wake-up
    std::map<std::uint64_t, ConnectionPtr> m_connections;
    std::atomic<std::size_t> m_openConnections = 0;
    std::map<std::string, std::size_t> m_perClient;
    std::map<std::string, std::size_t> m_perForwardedClient;  // requests under way
    std::size_t m_refusing = 0;

    struct Job {
        std::uint64_t connection;
        HttpRequest request;
    };
    struct Answer {
        std::uint64_t connection;
        HttpResponse response;
    };
    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::deque<Job> m_jobs;
    bool m_stopWorkers = false;
    std::mutex m_answersMutex;
    std::vector<Answer> m_answers;
    std::vector<std::thread> m_workers;
};
