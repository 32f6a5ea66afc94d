#pragma once

#include "tools/regserver/ConnectionTransport.h"
#include "tools/regserver/HttpFrontOptions.h"
#include "tools/regserver/HttpMessage.h"
#include "tools/regserver/HttpRequestParser.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// One client connection's life: reading a request, waiting for its answer,
// writing it, and then either the next request (keep-alive, pipelining) or
// lingering until the close. Each step that returns false has found the
// connection finished: the owner closes it.
class CHttpConnection {
public:
    using Clock = std::chrono::steady_clock;

    // What a connection needs from the front that owns it.
    class Owner {
    public:
        // A complete request, to be answered through Respond.
        virtual void Dispatch(std::uint64_t connection, HttpRequest request) = 0;
        virtual bool ShuttingDown() const = 0;
        // Names the request's client once its head is in; a refusal when that client is over its cap.
        virtual std::optional<HttpResponse> AdmitRequest(std::uint64_t connection, HttpRequest& request) = 0;
        // Counts bytes of request bodies against the budget of all connections; false when they would pass it.
        virtual bool TakeBodyMemory(std::size_t bytes) = 0;
        virtual void ReturnBodyMemory(std::size_t bytes) = 0;

    protected:
        ~Owner() = default;
    };

    // refused: the connection is only to be told 503, with a short deadline for it.
    CHttpConnection(std::uint64_t id, CConnectionTransport transport, const HttpFrontOptions& options, Owner& owner,
                    bool refused);
    ~CHttpConnection();
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    std::uint64_t Id() const { return m_id; }
    int Fd() const { return m_transport.Fd(); }
    // What the connection waits for from the socket.
    bool WantsInput() const;
    bool WantsOutput() const;
    // Has waited since before `since` for a next request that has not begun: the first to go when the
    // server is full.
    bool IdleSince(Clock::time_point since) const;

    // The socket is ready for what the connection waits for.
    bool OnReady();
    bool Respond(const HttpResponse& response, bool close);
    // Its request is with the workers: an answer from them is still wanted.
    bool AwaitsAnswer() const { return m_state == State::Working; }
    // The workers' answer will not be waited for any longer: 503 now, and closed.
    bool GiveUpWaiting();
    bool CheckDeadline(Clock::time_point now);
    // Idle or half-read connections go; an answer being written is the last.
    bool BeginShutdown();

private:
    enum class State { Reading, Working, Writing, Lingering };

    bool Read();
    bool Process();
    bool Flush();
    bool Linger();
    // Counts the body the request under way announces; false when the budget has no room for it.
    bool CountBody();
    void ReturnBody();

    const std::uint64_t m_id;
    CConnectionTransport m_transport;
    const HttpFrontOptions& m_options;
    Owner& m_owner;
    const bool m_refused;
    State m_state = State::Reading;
    CHttpRequestParser m_parser;
    std::string m_in;
    std::string m_out;
    std::size_t m_sent = 0;
    std::size_t m_bodyCounted = 0;  // of the request under way, against the owner's budget
    bool m_closeAfterWrite = false;
    bool m_peerClosed = false;
    bool m_continueSent = false;
    bool m_admitted = false;  // the request's client is named
    bool m_headRequest = false;
    bool m_http10 = false;  // an HTTP/1.0 client keeps the connection only when told so
    bool m_tlsWantsRead = false;
    bool m_tlsWantsWrite = false;
    Clock::time_point m_since;         // the state's start
    Clock::time_point m_requestStart;  // the request's first byte
};
