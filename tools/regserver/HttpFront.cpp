#include "tools/regserver/HttpFront.h"

#include "tools/regserver/ConnectionTransport.h"
#include "tools/regserver/ServerLog.h"
#include "tools/regserver/TlsContext.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint64_t kListenerId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr auto kEvictableIdle = std::chrono::seconds(1);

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

HttpResponse ServerFull()
{
    return BusyResponse("The server is busy. Please try again in a moment.", 1);
}

}  // namespace

CHttpFront::CHttpFront(const HttpFrontOptions& options, Handler handler, const CTlsContext* tls)
    : m_options(options),
      m_tls(tls),
      m_admission(options.maxConnections, options.maxClientConnections),
      m_epoll(epoll_create1(EPOLL_CLOEXEC)),
      m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_workers(std::move(handler), [this] { Wake(); })
{
}

CHttpFront::~CHttpFront()
{
    m_workers.Stop();
    CloseAll();
}

int CHttpFront::Bind(const std::string& host, int port, std::string& error)
{
    if (!m_epoll.Valid() || !m_wake.Valid() || m_listener.Valid()) {
        error = "the server cannot wait for connections";
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int failed = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); failed != 0) {
        error = gai_strerror(failed);
        return -1;
    }
    for (addrinfo* address = found; address && !m_listener.Valid(); address = address->ai_next) {
        CFileDescriptor socket(
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol));
        if (!socket.Valid()) {
            error = std::strerror(errno);
            continue;
        }
        // Not SO_REUSEPORT: a second server on the same port must fail rather than take half the registrations.
        const int yes = 1;
        setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The kernel's own cap on the queue of connections not yet accepted (SOMAXCONN).
        if (bind(socket.Get(), address->ai_addr, address->ai_addrlen) == 0 && listen(socket.Get(), SOMAXCONN) == 0)
            m_listener = std::move(socket);
        else
            error = std::strerror(errno);
    }
    freeaddrinfo(found);
    if (!m_listener.Valid())
        return -1;
    return ListeningPort(m_listener.Get());
}

int CHttpFront::Adopt(int listener)
{
    if (!m_epoll.Valid() || !m_wake.Valid() || m_listener.Valid())
        return -1;
    CFileDescriptor socket(listener);
    const int flags = fcntl(listener, F_GETFL);
    if (flags < 0 || fcntl(listener, F_SETFL, flags | O_NONBLOCK) != 0)
        return -1;
    m_listener = std::move(socket);
    return ListeningPort(m_listener.Get());
}

void CHttpFront::Stop()
{
    m_stopRequested = true;
    Wake();
}

void CHttpFront::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake.Get(), &one, sizeof one);
}

bool CHttpFront::Run()
{
    if (!m_listener.Valid())
        return false;
    WatchForInput(m_listener.Get(), kListenerId);
    WatchForInput(m_wake.Get(), kWakeId);
    m_workers.Start(m_options.workers);

    Clock::time_point nextCheck = Clock::now() + kTick;
    std::vector<epoll_event> events(256);
    while (!m_shuttingDown || (!m_connections.empty() && Clock::now() < m_shutdownEnd)) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextCheck - Clock::now());
        const int count = epoll_wait(m_epoll.Get(), events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::max<long long>(0, wait.count())));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
            if (id == kListenerId)
                AcceptAll();
            else if (id == kWakeId) {
                std::uint64_t value = 0;
                [[maybe_unused]] const ssize_t read = ::read(m_wake.Get(), &value, sizeof value);
            } else
                OnEvent(id, events[static_cast<std::size_t>(i)].events);
        }
        TakeAnswers();
        if (m_stopRequested && !m_shuttingDown)
            BeginShutdown();
        if (Clock::now() >= nextCheck) {
            CheckDeadlines();
            ResumeAccepting();
            FlushDueLogRepeats();
            nextCheck = Clock::now() + kTick;
        }
    }
    // What the workers have not answered in time gets 503, however long they still take.
    for (auto& [id, slot] : m_connections)
        slot.connection->GiveUpWaiting();
    CloseAll();
    m_workersStuck = !m_workers.Stop(std::max(m_shutdownEnd, Clock::now()));
    return true;
}

void CHttpFront::AcceptAll()
{
    for (;;) {
        CFileDescriptor socket(accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (socket.Valid()) {
            Admit(std::move(socket));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors: the kernel's queue keeps the rest; the listener rests until the next tick.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            epoll_ctl(m_epoll.Get(), EPOLL_CTL_DEL, m_listener.Get(), nullptr);
            m_acceptPaused = true;
        }
        return;
    }
}

void CHttpFront::ResumeAccepting()
{
    if (!m_acceptPaused || !m_listener.Valid())
        return;
    WatchForInput(m_listener.Get(), kListenerId);
    m_acceptPaused = false;
}

void CHttpFront::WatchForInput(int fd, std::uint64_t id)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    epoll_ctl(m_epoll.Get(), EPOLL_CTL_ADD, fd, &event);
}

void CHttpFront::Admit(CFileDescriptor socket)
{
    CConnectionTransport transport(std::move(socket));
    std::string client = transport.PeerAddress();
    // A trusted proxy brings many clients over its connections: they are capped by request.
    const bool perClientCap = !m_options.trustedProxies.Trusts(client);
    // Idle connections give way to a newcomer, so that the server is never full of connections doing nothing.
    if (m_admission.OnlyServerFull(client, perClientCap))
        EvictIdle(client);
    const CAdmissionControl::Verdict verdict = m_admission.Judge(client, perClientCap);
    if (verdict == CAdmissionControl::Verdict::Drop) {
        RefuseInPassing(transport);
        return;
    }
    const int yes = 1;
    setsockopt(transport.Fd(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (m_tls && !transport.StartTls(*m_tls))
        return;
    const bool refused = verdict == CAdmissionControl::Verdict::Refuse;
    const std::uint64_t id = m_nextId++;
    CHttpConnection::Owner& owner = *this;
    auto connection = std::make_unique<CHttpConnection>(id, std::move(transport), m_options, owner, refused);
    std::string counted = CAdmissionControl::ClientOf(client);
    Slot& slot =
        m_connections.emplace(id, Slot{std::move(connection), std::move(client), std::move(counted), verdict, 0, {}})
            .first->second;
    m_admission.Enter(slot.client, verdict);
    m_openConnections = m_connections.size();
    epoll_event event{};
    event.data.u64 = id;
    epoll_ctl(m_epoll.Get(), EPOLL_CTL_ADD, slot.connection->Fd(), &event);
    Settle(slot, refused ? slot.connection->Respond(ServerFull(), true) : true);
}

bool CHttpFront::EvictIdle(const std::string& newcomer)
{
    // Only from a client holding more than the newcomer would then: clients crowding the server cannot
    // take each other's places in turn, while one with few connections always finds room.
    const std::size_t newcomerHolds = m_admission.ConnectionsOf(newcomer);
    // Most newcomers to a full server come from the clients crowding it, who hold as many as anyone: no search.
    if (m_admission.LargestHolding() <= newcomerHolds + 1)
        return false;
    // One just accepted may have its request on the way (its bytes not read yet): one idle a while goes first.
    // When every idle one is that young (the crowd came at once, and its connections end together), still
    // one goes: a newcomer with few connections must find room.
    const Clock::time_point settledSince = Clock::now() - kEvictableIdle;
    Slot* victim = nullptr;
    std::pair<bool, std::size_t> victimRank;  // settled, connections its client holds
    // Ids grow with age: of equal rank, the first found is the oldest.
    for (auto& [id, slot] : m_connections) {
        if (slot.verdict != CAdmissionControl::Verdict::Serve || !slot.connection->IdleSince(Clock::time_point::max()))
            continue;
        const std::size_t holds = m_admission.ConnectionsOfCounted(slot.counted);
        const std::pair<bool, std::size_t> rank{slot.connection->IdleSince(settledSince), holds};
        if (holds > newcomerHolds + 1 && (victim == nullptr || rank > victimRank)) {
            victim = &slot;
            victimRank = rank;
        }
    }
    if (victim == nullptr)
        return false;
    Close(*victim);
    return true;
}

void CHttpFront::RefuseInPassing(CConnectionTransport& transport)
{
    // Under TLS not even a 503 can be sent without a handshake.
    if (m_tls)
        return;
    static const std::string busy = SerializeResponse(ServerFull(), Persistence::Close, true);
    if (send(transport.Fd(), busy.data(), busy.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0 && m_options.countAnswer)
        m_options.countAnswer(503);
    // What the client has sent is read, so that closing does not reset the connection under its answer.
    shutdown(transport.Fd(), SHUT_WR);
    char dropped[4096];
    for (int reads = 0; reads < 16 && recv(transport.Fd(), dropped, sizeof dropped, MSG_DONTWAIT) > 0; ++reads) {
    }
}

void CHttpFront::Dispatch(std::uint64_t connection, HttpRequest request)
{
    m_workers.Submit(connection, std::move(request));
}

void CHttpFront::OnEvent(std::uint64_t id, std::uint32_t events)
{
    const auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    // An error, or both directions shut: nothing can be answered any more.
    const bool broken = (events & (EPOLLERR | EPOLLHUP)) != 0;
    Settle(found->second, !broken && found->second.connection->OnReady());
}

void CHttpFront::Settle(Slot& slot, bool step)
{
    if (step)
        Watch(slot);
    else
        Close(slot);
}

void CHttpFront::Close(Slot& slot)
{
    epoll_ctl(m_epoll.Get(), EPOLL_CTL_DEL, slot.connection->Fd(), nullptr);
    m_admission.Leave(slot.client, slot.verdict);
    ReleaseForwardedClient(slot);
    m_connections.erase(slot.connection->Id());
    m_openConnections = m_connections.size();
}

// Names the request's client: a trusted proxy's forwarded one is counted while its
// request is under way, and refused over the cap.
std::optional<HttpResponse> CHttpFront::AdmitRequest(std::uint64_t connection, HttpRequest& request)
{
    Slot& slot = m_connections.at(connection);
    request.client = m_options.trustedProxies.ClientOf(slot.client, request.JoinedHeader("x-forwarded-for"));
    if (request.client == slot.client)
        return std::nullopt;
    const std::string counted = CAdmissionControl::ClientOf(request.client);
    std::size_t& underWay = m_perForwardedClient[counted];
    if (underWay >= m_options.maxClientConnections)
        return ServerFull();
    ++underWay;
    slot.forwardedClient = counted;
    return std::nullopt;
}

bool CHttpFront::TakeBodyMemory(std::size_t bytes)
{
    if (bytes > m_options.bodyMemory - m_bodyMemory)
        return false;
    m_bodyMemory += bytes;
    return true;
}

void CHttpFront::ReturnBodyMemory(std::size_t bytes)
{
    m_bodyMemory -= bytes;
}

void CHttpFront::ReleaseForwardedClient(Slot& slot)
{
    if (slot.forwardedClient.empty())
        return;
    const auto counted = m_perForwardedClient.find(slot.forwardedClient);
    if (counted != m_perForwardedClient.end() && --counted->second == 0)
        m_perForwardedClient.erase(counted);
    slot.forwardedClient.clear();
}

// Tells epoll what the connection waits for.
void CHttpFront::Watch(Slot& slot)
{
    std::uint32_t wanted = 0;
    if (slot.connection->WantsInput())
        wanted |= EPOLLIN;
    if (slot.connection->WantsOutput())
        wanted |= EPOLLOUT;
    if (wanted == slot.watched)
        return;
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = slot.connection->Id();
    epoll_ctl(m_epoll.Get(), EPOLL_CTL_MOD, slot.connection->Fd(), &event);
    slot.watched = wanted;
}

void CHttpFront::TakeAnswers()
{
    for (const CWorkerPool::Answer& answer : m_workers.TakeAnswers()) {
        const auto found = m_connections.find(answer.connection);
        // Gone, or answered 503 when its deadline passed.
        if (found == m_connections.end() || !found->second.connection->AwaitsAnswer())
            continue;
        ReleaseForwardedClient(found->second);
        Settle(found->second, found->second.connection->Respond(answer.response, false));
    }
}

void CHttpFront::CheckDeadlines()
{
    const Clock::time_point now = Clock::now();
    std::vector<std::uint64_t> ids;
    for (const auto& [id, slot] : m_connections)
        ids.push_back(id);
    for (const std::uint64_t id : ids) {
        const auto found = m_connections.find(id);
        if (found != m_connections.end())
            Settle(found->second, found->second.connection->CheckDeadline(now));
    }
}

void CHttpFront::BeginShutdown()
{
    m_shuttingDown = true;
    m_shutdownEnd = Clock::now() + m_options.shutdownGrace;
    if (!m_acceptPaused)
        epoll_ctl(m_epoll.Get(), EPOLL_CTL_DEL, m_listener.Get(), nullptr);
    m_listener.Reset();
    std::vector<std::uint64_t> closing;
    for (auto& [id, slot] : m_connections) {
        if (!slot.connection->BeginShutdown())
            closing.push_back(id);
    }
    for (const std::uint64_t id : closing)
        Close(m_connections.at(id));
}

void CHttpFront::CloseAll()
{
    while (!m_connections.empty())
        Close(m_connections.begin()->second);
}
