#include "tools/regserver/HttpFront.h"

#include "tools/regserver/TlsContext.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace {

constexpr std::uint64_t kListenerId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr std::size_t kReadChunk = 16 * 1024;
// Reads for one connection in one turn, so that a fast sender cannot keep the loop from the others.
constexpr int kReadsPerTurn = 16;
// Connections refused with 503 that may be open at once; past it they are closed unanswered.
constexpr std::size_t kMaxRefusing = 256;
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr const char* kPlainText = "text/plain; charset=utf-8";

std::string ClientAddress(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    else if (address.ss_family == AF_UNIX)
        return "unix";
    return text;
}

// The port a listener is bound to; 0 for a Unix socket, -1 when it cannot be told.
int ListeningPort(int listener)
{
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return -1;
    if (bound.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    return bound.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port) : 0;
}

enum class Persistence { Close, KeepAlive, Default };

std::string Serialize(const HttpResponse& response, Persistence persistence, bool withBody)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + HttpReason(response.status) + "\r\n";
    if (!response.contentType.empty())
        text += "Content-Type: " + response.contentType + "\r\n";
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    // Browsers must not read the plain messages as anything else.
    text += "X-Content-Type-Options: nosniff\r\n";
    for (const auto& [name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    if (persistence != Persistence::Default)
        text += persistence == Persistence::Close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    text += "\r\n";
    if (withBody)
        text += response.body;
    return text;
}

HttpResponse PlainResponse(int status, const std::string& message)
{
    return {status, kPlainText, message + "\n", {}};
}

HttpResponse ServerFull()
{
    HttpResponse response = PlainResponse(503, "The server is busy. Please try again in a moment.");
    response.headers.emplace_back("Retry-After", "1");
    return response;
}

}  // namespace

struct CHttpFront::Connection {
    enum class State { Reading, Working, Writing, Lingering };

    Connection(std::uint64_t id_, int fd_, const HttpLimits& limits) : id(id_), fd(fd_), parser(limits) {}

    std::uint64_t id;
    int fd;
    SSL* ssl = nullptr;
    std::string client;           // empty for a refused connection: it is not counted
    std::string forwardedClient;  // of the request under way, counted, when a trusted proxy named one
    bool refused = false;
    State state = State::Reading;
    CHttpRequestParser parser;
    std::string in;
    std::string out;
    std::size_t sent = 0;
    bool closeAfterWrite = false;
    bool peerClosed = false;
    bool continueSent = false;
    bool headRequest = false;
    bool http10 = false;  // an HTTP/1.0 client keeps the connection only when told so
    bool tlsWantsRead = false;
    bool tlsWantsWrite = false;
    std::uint32_t watched = 0;
    Clock::time_point since;         // the state's start
    Clock::time_point requestStart;  // the request's first byte
};

CHttpFront::CHttpFront(const HttpFrontOptions& options, Handler handler, const CTlsContext* tls)
    : m_options(options), m_handler(std::move(handler)), m_tls(tls)
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CHttpFront::~CHttpFront()
{
    StopWorkers();
    while (!m_connections.empty())
        Close(*m_connections.begin()->second);
    if (m_listener >= 0)
        close(m_listener);
    if (m_wake >= 0)
        close(m_wake);
    if (m_epoll >= 0)
        close(m_epoll);
}

int CHttpFront::Bind(const std::string& host, int port)
{
    if (m_epoll < 0 || m_wake < 0 || m_listener >= 0)
        return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    for (addrinfo* address = found; address && m_listener < 0; address = address->ai_next) {
        const int fd =
            socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        // Not SO_REUSEPORT: a second server on the same port must fail rather than take half the registrations.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The kernel's own cap on the queue of connections not yet accepted (SOMAXCONN).
        if (bind(fd, address->ai_addr, address->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0)
            m_listener = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    if (m_listener < 0)
        return -1;
    return ListeningPort(m_listener);
}

int CHttpFront::Adopt(int listener)
{
    if (m_epoll < 0 || m_wake < 0 || m_listener >= 0)
        return -1;
    const int flags = fcntl(listener, F_GETFL);
    if (flags < 0 || fcntl(listener, F_SETFL, flags | O_NONBLOCK) != 0)
        return -1;
    m_listener = listener;
    return ListeningPort(m_listener);
}

void CHttpFront::Stop()
{
    m_stopRequested = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
}

bool CHttpFront::Run()
{
    if (m_listener < 0)
        return false;
    WatchForInput(m_listener, kListenerId);
    WatchForInput(m_wake, kWakeId);
    StartWorkers();

    Clock::time_point nextCheck = Clock::now() + kTick;
    std::vector<epoll_event> events(256);
    while (!m_shuttingDown || (!m_connections.empty() && Clock::now() < m_shutdownEnd)) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextCheck - Clock::now());
        const int count = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::max<long long>(0, wait.count())));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
            if (id == kListenerId)
                AcceptAll();
            else if (id == kWakeId) {
                std::uint64_t value = 0;
                [[maybe_unused]] const ssize_t read = ::read(m_wake, &value, sizeof value);
            } else
                OnEvent(id, events[static_cast<std::size_t>(i)].events);
        }
        TakeAnswers();
        if (m_stopRequested && !m_shuttingDown)
            BeginShutdown();
        if (Clock::now() >= nextCheck) {
            CheckDeadlines();
            ResumeAccepting();
            nextCheck = Clock::now() + kTick;
        }
    }
    while (!m_connections.empty())
        Close(*m_connections.begin()->second);
    StopWorkers();
    return true;
}

void CHttpFront::AcceptAll()
{
    for (;;) {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Admit(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors: the kernel's queue keeps the rest; the listener rests until the next tick.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
            m_acceptPaused = true;
        }
        return;
    }
}

void CHttpFront::ResumeAccepting()
{
    if (!m_acceptPaused || m_listener < 0)
        return;
    WatchForInput(m_listener, kListenerId);
    m_acceptPaused = false;
}

void CHttpFront::WatchForInput(int fd, std::uint64_t id)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
}

void CHttpFront::Admit(int fd)
{
    std::string client = ClientAddress(fd);
    const std::size_t counted = m_connections.size() - m_refusing;
    const auto fromClient = m_perClient.find(client);
    // A trusted proxy brings many clients over its connections: they are capped by request.
    const bool proxy = m_options.trustedProxies.Trusts(client);
    const bool full = counted >= m_options.maxConnections || (!proxy && fromClient != m_perClient.end() &&
                                                              fromClient->second >= m_options.maxClientConnections);
    if (full && m_refusing >= kMaxRefusing) {
        close(fd);
        return;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto connection = std::make_unique<Connection>(m_nextId++, fd, m_options.limits);
    connection->since = Clock::now();
    if (m_tls) {
        connection->ssl = m_tls->NewSession();
        if (!connection->ssl || SSL_set_fd(connection->ssl, fd) != 1) {
            SSL_free(connection->ssl);
            close(fd);
            return;
        }
        SSL_set_accept_state(connection->ssl);
    }
    Connection& admitted = *connection;
    m_connections.emplace(admitted.id, std::move(connection));
    m_openConnections = m_connections.size();
    epoll_event event{};
    event.data.u64 = admitted.id;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    if (full) {
        admitted.refused = true;
        ++m_refusing;
        Respond(admitted, ServerFull(), true);
        return;
    }
    admitted.client = std::move(client);
    ++m_perClient[admitted.client];
    Watch(admitted);
}

void CHttpFront::OnEvent(std::uint64_t id, std::uint32_t events)
{
    const auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    Connection& connection = *found->second;
    // An error, or both directions shut: nothing can be answered any more.
    if ((events & (EPOLLERR | EPOLLHUP)) != 0) {
        Close(connection);
        return;
    }
    const bool wasWriting = !connection.out.empty();
    if (wasWriting && !Flush(connection))
        return;
    if (connection.state == Connection::State::Reading || connection.state == Connection::State::Lingering ||
        connection.tlsWantsWrite) {
        if (!Read(connection))
            return;
    }
    Watch(connection);
}

// Reads what has arrived and acts on it; false when the connection was closed.
bool CHttpFront::Read(Connection& connection)
{
    char buffer[kReadChunk];
    connection.tlsWantsWrite = false;
    for (int turn = 0; turn < kReadsPerTurn && (connection.state == Connection::State::Reading ||
                                                connection.state == Connection::State::Lingering);
         ++turn) {
        ssize_t count = 0;
        if (connection.ssl && connection.state == Connection::State::Reading) {
            ERR_clear_error();
            const int got = SSL_read(connection.ssl, buffer, sizeof buffer);
            if (got <= 0) {
                const int error = SSL_get_error(connection.ssl, got);
                if (error == SSL_ERROR_WANT_READ)
                    return true;
                if (error == SSL_ERROR_WANT_WRITE) {
                    connection.tlsWantsWrite = true;
                    return true;
                }
                // Without close_notify (or a failed handshake) the request cannot be trusted to be whole.
                count = error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
                errno = error == SSL_ERROR_ZERO_RETURN ? 0 : ECONNRESET;
            } else
                count = got;
        } else {
            count = recv(connection.fd, buffer, sizeof buffer, 0);
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || (count == 0 && connection.state == Connection::State::Lingering)) {
            Close(connection);
            return false;
        }
        // Thrown away: closing with unread bytes would reset the connection before the client read the answer.
        if (connection.state == Connection::State::Lingering)
            continue;
        if (count == 0) {
            connection.peerClosed = true;
            // Nothing more will come: an incomplete request is dropped, a complete one answered.
            if (!Process(connection))
                return false;
            if (connection.state == Connection::State::Reading) {
                Close(connection);
                return false;
            }
            return true;
        }
        connection.in.append(buffer, static_cast<std::size_t>(count));
        if (!Process(connection))
            return false;
    }
    return true;
}

// Parses the request under way; hands a complete one to the workers. False when closed.
bool CHttpFront::Process(Connection& connection)
{
    if (connection.state != Connection::State::Reading)
        return true;
    const bool started = connection.parser.Started();
    const CHttpRequestParser::Status status = connection.parser.Feed(connection.in);
    if (!started && connection.parser.Started())
        connection.requestStart = Clock::now();
    if (connection.parser.HeadDone() && connection.forwardedClient.empty() && !AttributeRequest(connection))
        return false;
    if (connection.state != Connection::State::Reading)
        return true;
    if (status == CHttpRequestParser::Status::Failed) {
        const CHttpRequestParser& parser = connection.parser;
        return Respond(connection, PlainResponse(parser.ErrorStatus(), parser.ErrorMessage()), true);
    }
    if (status == CHttpRequestParser::Status::NeedMore) {
        if (connection.parser.ExpectsContinue() && !connection.continueSent && !m_shuttingDown) {
            connection.continueSent = true;
            connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
            return Flush(connection);
        }
        return true;
    }
    connection.state = Connection::State::Working;
    connection.since = Clock::now();
    HttpRequest& request = connection.parser.Request();
    connection.headRequest = request.method == "HEAD";
    connection.http10 = request.minorVersion == 0;
    {
        const std::lock_guard<std::mutex> lock(m_jobsMutex);
        m_jobs.push_back({connection.id, std::move(request)});
    }
    m_jobsReady.notify_one();
    return true;
}

// Names the request's client once its head is in: a trusted proxy's forwarded one
// is counted while the request is under way, and refused over the cap. False when closed.
bool CHttpFront::AttributeRequest(Connection& connection)
{
    HttpRequest& request = connection.parser.Request();
    if (!request.client.empty())
        return true;
    request.client = m_options.trustedProxies.ClientOf(connection.client, request.JoinedHeader("x-forwarded-for"));
    if (request.client == connection.client)
        return true;
    std::size_t& underWay = m_perForwardedClient[request.client];
    if (underWay >= m_options.maxClientConnections)
        return Respond(connection, ServerFull(), true);
    ++underWay;
    connection.forwardedClient = request.client;
    return true;
}

void CHttpFront::ReleaseForwardedClient(Connection& connection)
{
    if (connection.forwardedClient.empty())
        return;
    const auto counted = m_perForwardedClient.find(connection.forwardedClient);
    if (counted != m_perForwardedClient.end() && --counted->second == 0)
        m_perForwardedClient.erase(counted);
    connection.forwardedClient.clear();
}

// Writes what is pending; moves on when the answer is out. False when closed.
bool CHttpFront::Flush(Connection& connection)
{
    connection.tlsWantsRead = false;
    while (connection.sent < connection.out.size()) {
        const char* data = connection.out.data() + connection.sent;
        const std::size_t size = connection.out.size() - connection.sent;
        ssize_t count = 0;
        if (connection.ssl) {
            ERR_clear_error();
            const int wrote = SSL_write(connection.ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            if (wrote <= 0) {
                const int error = SSL_get_error(connection.ssl, wrote);
                connection.tlsWantsRead = error == SSL_ERROR_WANT_READ;
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
                    return true;
                Close(connection);
                return false;
            }
            count = wrote;
        } else {
            count = send(connection.fd, data, size, MSG_NOSIGNAL);
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                Close(connection);
                return false;
            }
        }
        connection.sent += static_cast<std::size_t>(count);
    }
    connection.out.clear();
    connection.sent = 0;
    if (connection.state != Connection::State::Writing)
        return true;
    if (connection.closeAfterWrite)
        return Linger(connection);
    // Keep-alive: the next request may already be here (pipelining).
    connection.state = Connection::State::Reading;
    connection.since = Clock::now();
    connection.parser.Reset();
    connection.continueSent = false;
    connection.headRequest = false;
    connection.http10 = false;
    if (!Process(connection))
        return false;
    if (connection.peerClosed && connection.state == Connection::State::Reading) {
        Close(connection);
        return false;
    }
    // Reading stopped while the request was worked on; TLS may also hold decrypted bytes epoll cannot see.
    return Read(connection);
}

bool CHttpFront::Respond(Connection& connection, const HttpResponse& response, bool close)
{
    ReleaseForwardedClient(connection);
    close = close || !connection.parser.KeepAlive() || connection.peerClosed || m_shuttingDown;
    const Persistence persistence = close               ? Persistence::Close
                                    : connection.http10 ? Persistence::KeepAlive
                                                        : Persistence::Default;
    connection.out += Serialize(response, persistence, !connection.headRequest);
    if (m_options.countAnswer)
        m_options.countAnswer(response.status);
    connection.state = Connection::State::Writing;
    connection.closeAfterWrite = close;
    connection.since = Clock::now();
    if (!Flush(connection))
        return false;
    Watch(connection);
    return true;
}

// After the last answer: no more sending, and what the client still sends is read and dropped for a while.
bool CHttpFront::Linger(Connection& connection)
{
    if (connection.ssl) {
        ERR_clear_error();
        SSL_shutdown(connection.ssl);
    }
    shutdown(connection.fd, SHUT_WR);
    if (connection.peerClosed) {
        Close(connection);
        return false;
    }
    connection.state = Connection::State::Lingering;
    connection.since = Clock::now();
    return true;
}

void CHttpFront::Close(Connection& connection)
{
    ReleaseForwardedClient(connection);
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
    SSL_free(connection.ssl);
    close(connection.fd);
    if (connection.refused)
        --m_refusing;
    else {
        const auto counted = m_perClient.find(connection.client);
        if (counted != m_perClient.end() && --counted->second == 0)
            m_perClient.erase(counted);
    }
    m_connections.erase(connection.id);
    m_openConnections = m_connections.size();
}

// Tells epoll what the connection waits for.
void CHttpFront::Watch(Connection& connection)
{
    std::uint32_t wanted = 0;
    if (connection.state == Connection::State::Reading || connection.state == Connection::State::Lingering ||
        connection.tlsWantsRead)
        wanted |= EPOLLIN;
    if (!connection.out.empty() || connection.tlsWantsWrite)
        wanted |= EPOLLOUT;
    if (wanted == connection.watched)
        return;
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = connection.id;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event);
    connection.watched = wanted;
}

void CHttpFront::TakeAnswers()
{
    std::vector<Answer> answers;
    {
        const std::lock_guard<std::mutex> lock(m_answersMutex);
        answers.swap(m_answers);
    }
    for (const Answer& answer : answers) {
        const auto found = m_connections.find(answer.connection);
        if (found != m_connections.end())
            Respond(*found->second, answer.response, false);
    }
}

void CHttpFront::CheckDeadlines()
{
    const Clock::time_point now = Clock::now();
    std::vector<std::uint64_t> ids;
    for (const auto& [id, connection] : m_connections)
        ids.push_back(id);
    for (const std::uint64_t id : ids) {
        const auto found = m_connections.find(id);
        if (found == m_connections.end())
            continue;
        Connection& connection = *found->second;
        const auto inState = now - connection.since;
        switch (connection.state) {
        case Connection::State::Reading:
            if (!connection.parser.Started()) {
                if (inState > m_options.keepAliveIdle)
                    Close(connection);
            } else if (now - connection.requestStart >
                       (connection.parser.HeadDone() ? m_options.requestDeadline : m_options.headDeadline)) {
                Respond(connection, PlainResponse(408, "Request timeout: the request came too slowly."), true);
            }
            break;
        case Connection::State::Writing:
            if (inState > (connection.refused ? m_options.lingerTime : m_options.writeDeadline))
                Close(connection);
            break;
        case Connection::State::Lingering:
            if (inState > m_options.lingerTime)
                Close(connection);
            break;
        case Connection::State::Working: break;
        }
    }
}

void CHttpFront::BeginShutdown()
{
    m_shuttingDown = true;
    m_shutdownEnd = Clock::now() + m_options.shutdownGrace;
    if (!m_acceptPaused)
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
    close(m_listener);
    m_listener = -1;
    std::vector<std::uint64_t> reading;
    for (const auto& [id, connection] : m_connections) {
        if (connection->state == Connection::State::Reading)
            reading.push_back(id);
        else if (connection->state == Connection::State::Writing)
            connection->closeAfterWrite = true;
    }
    // Idle, or a request not yet whole: nothing to answer.
    for (const std::uint64_t id : reading)
        Close(*m_connections.at(id));
}

void CHttpFront::StartWorkers()
{
    for (std::size_t i = 0; i < m_options.workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

void CHttpFront::StopWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(m_jobsMutex);
        m_stopWorkers = true;
    }
    m_jobsReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

void CHttpFront::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_jobsMutex);
            m_jobsReady.wait(lock, [this] { return m_stopWorkers || !m_jobs.empty(); });
            if (m_stopWorkers)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HttpResponse response;
        try {
            response = m_handler(job.request);
        } catch (const std::exception& e) {
            std::cerr << "kestrin-regserver: " << e.what() << std::endl;
            response = PlainResponse(500, "Internal server error.");
        }
        {
            const std::lock_guard<std::mutex> lock(m_answersMutex);
            m_answers.push_back({job.connection, std::move(response)});
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    }
}
