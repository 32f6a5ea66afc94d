#include "tools/regserver/HttpConnection.h"

#include <utility>

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// Reads for one connection in one turn, so that a fast sender cannot keep the loop from the others.
constexpr int kReadsPerTurn = 16;

}  // namespace

CHttpConnection::CHttpConnection(std::uint64_t id, CConnectionTransport transport, const HttpFrontOptions& options,
                                 Owner& owner, bool refused)
    : m_id(id),
      m_transport(std::move(transport)),
      m_options(options),
      m_owner(owner),
      m_refused(refused),
      m_parser(options.limits),
      m_since(Clock::now())
{
}

CHttpConnection::~CHttpConnection()
{
    ReturnBody();
}

bool CHttpConnection::WantsInput() const
{
    return m_state == State::Reading || m_state == State::Lingering || m_tlsWantsRead;
}

bool CHttpConnection::WantsOutput() const
{
    return !m_out.empty() || m_tlsWantsWrite;
}

bool CHttpConnection::IdleSince(Clock::time_point since) const
{
    return m_state == State::Reading && !m_parser.Started() && m_in.empty() && m_out.empty() && m_since <= since;
}

bool CHttpConnection::OnReady()
{
    if (!m_out.empty() && !Flush())
        return false;
    if (m_state == State::Reading || m_state == State::Lingering || m_tlsWantsWrite)
        return Read();
    return true;
}

// Reads what has arrived and acts on it.
bool CHttpConnection::Read()
{
    char buffer[kReadChunk];
    m_tlsWantsWrite = false;
    for (int turn = 0; turn < kReadsPerTurn && (m_state == State::Reading || m_state == State::Lingering); ++turn) {
        const TransportResult result = m_state == State::Reading ? m_transport.Receive(buffer, sizeof buffer)
                                                                 : m_transport.ReceiveRaw(buffer, sizeof buffer);
        switch (result.kind) {
        case TransportResult::Kind::Again: return true;
        case TransportResult::Kind::WantsOther: m_tlsWantsWrite = true; return true;
        case TransportResult::Kind::Interrupted: continue;
        case TransportResult::Kind::Failed: return false;
        case TransportResult::Kind::End:
            if (m_state == State::Lingering)
                return false;
            m_peerClosed = true;
            // Nothing more will come: an incomplete request is dropped, a complete one answered.
            return Process() && m_state != State::Reading;
        case TransportResult::Kind::Done: break;
        }
        // Thrown away: closing with unread bytes would reset the connection before the client read the answer.
        if (m_state == State::Lingering)
            continue;
        m_in.append(buffer, result.count);
        if (!Process())
            return false;
    }
    return true;
}

// Parses the request under way; hands a complete one to the owner.
bool CHttpConnection::Process()
{
    if (m_state != State::Reading)
        return true;
    const bool started = m_parser.Started();
    const CHttpRequestParser::Status status = m_parser.Feed(m_in);
    if (!started && m_parser.Started())
        m_requestStart = Clock::now();
    if (m_parser.HeadDone() && !m_admitted) {
        m_admitted = true;
        if (const auto refusal = m_owner.AdmitRequest(m_id, m_parser.Request()))
            return Respond(*refusal, true);
    }
    if (status == CHttpRequestParser::Status::Failed)
        return Respond(PlainResponse(m_parser.ErrorStatus(), m_parser.ErrorMessage()), true);
    if (!CountBody())
        return Respond(BusyResponse("The server holds too many requests now. Please try again in a moment.", 1), true);
    if (status == CHttpRequestParser::Status::NeedMore) {
        if (m_parser.ExpectsContinue() && !m_continueSent && !m_owner.ShuttingDown()) {
            m_continueSent = true;
            m_out += "HTTP/1.1 100 Continue\r\n\r\n";
            return Flush();
        }
        return true;
    }
    m_state = State::Working;
    m_since = Clock::now();
    HttpRequest& request = m_parser.Request();
    m_headRequest = request.method == "HEAD";
    m_http10 = request.minorVersion == 0;
    m_owner.Dispatch(m_id, std::move(request));
    return true;
}

// Writes what is pending; moves on when the answer is out.
bool CHttpConnection::Flush()
{
    m_tlsWantsRead = false;
    while (m_sent < m_out.size()) {
        const TransportResult result = m_transport.Send(m_out.data() + m_sent, m_out.size() - m_sent);
        switch (result.kind) {
        case TransportResult::Kind::WantsOther: m_tlsWantsRead = true; return true;
        case TransportResult::Kind::Again: return true;
        case TransportResult::Kind::Interrupted: continue;
        case TransportResult::Kind::End:
        case TransportResult::Kind::Failed: return false;
        case TransportResult::Kind::Done: break;
        }
        m_sent += result.count;
    }
    m_out.clear();
    m_sent = 0;
    if (m_state != State::Writing)
        return true;
    if (m_closeAfterWrite)
        return Linger();
    // Keep-alive: the next request may already be here (pipelining).
    m_state = State::Reading;
    m_since = Clock::now();
    m_parser.Reset();
    m_admitted = false;
    m_continueSent = false;
    m_headRequest = false;
    m_http10 = false;
    if (!Process())
        return false;
    if (m_peerClosed && m_state == State::Reading)
        return false;
    // Reading stopped while the request was worked on; TLS may also hold decrypted bytes epoll cannot see.
    return Read();
}

bool CHttpConnection::Respond(const HttpResponse& response, bool close)
{
    close = close || !m_parser.KeepAlive() || m_peerClosed || m_owner.ShuttingDown();
    const Persistence persistence = close      ? Persistence::Close
                                    : m_http10 ? Persistence::KeepAlive
                                               : Persistence::Default;
    m_out += SerializeResponse(response, persistence, !m_headRequest);
    // The body has been worked on, or will never be: the budget has its room back.
    ReturnBody();
    if (close)
        m_parser.Reset();
    if (m_options.countAnswer)
        m_options.countAnswer(response.status);
    m_state = State::Writing;
    m_closeAfterWrite = close;
    m_since = Clock::now();
    return Flush();
}

bool CHttpConnection::CountBody()
{
    const std::size_t announced = m_parser.BodyBytesAnnounced();
    if (announced <= m_bodyCounted)
        return true;
    if (!m_owner.TakeBodyMemory(announced - m_bodyCounted))
        return false;
    m_bodyCounted = announced;
    return true;
}

void CHttpConnection::ReturnBody()
{
    if (m_bodyCounted > 0)
        m_owner.ReturnBodyMemory(std::exchange(m_bodyCounted, 0));
}

// After the last answer: no more sending, and what the client still sends is read and dropped for a while.
bool CHttpConnection::Linger()
{
    m_transport.ShutdownWrite();
    if (m_peerClosed)
        return false;
    m_state = State::Lingering;
    m_since = Clock::now();
    return true;
}

bool CHttpConnection::CheckDeadline(Clock::time_point now)
{
    const auto inState = now - m_since;
    switch (m_state) {
    case State::Reading:
        if (!m_parser.Started())
            return inState <= m_options.keepAliveIdle;
        if (now - m_requestStart > (m_parser.HeadDone() ? m_options.requestDeadline : m_options.headDeadline))
            return Respond(PlainResponse(408, "Request timeout: the request came too slowly."), true);
        return true;
    case State::Writing: return inState <= (m_refused ? m_options.lingerTime : m_options.writeDeadline);
    case State::Lingering: return inState <= m_options.lingerTime;
    case State::Working: return inState <= m_options.workDeadline || GiveUpWaiting();
    }
    return true;
}

bool CHttpConnection::GiveUpWaiting()
{
    // Whatever the workers still do is not acknowledged; sent again, the same document is stored once.
    return !AwaitsAnswer() ||
           Respond(BusyResponse("The registration service is busy. Please try again in a minute.", 30), true);
}

bool CHttpConnection::BeginShutdown()
{
    if (m_state == State::Reading)
        return false;
    if (m_state == State::Writing)
        m_closeAfterWrite = true;
    return true;
}
