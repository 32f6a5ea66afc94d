// A whole connection: the fuzzer's bytes are several pipelined requests, sent
// through a socket in pieces split where the fuzzer says. Whatever the
// pieces, the connection hands on the same requests and ends with the same
// refusal as the parser reading all the bytes at once.

#include "tools/regserver/ConnectionTransport.h"
#include "tools/regserver/FileDescriptor.h"
#include "tools/regserver/HttpConnection.h"
#include "tools/regserver/HttpFrontOptions.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What a connection made of the bytes: the requests handed on and the refusal it ended with.
struct Outcome {
    std::vector<std::string> requests;
    int refusal = 0;

    bool operator==(const Outcome&) const = default;
};

std::string Describe(const HttpRequest& request)
{
    std::string text = request.method + ' ' + request.target + ' ' + std::to_string(request.minorVersion) + '\n';
    for (const auto& [name, value] : request.headers)
        text += name + ':' + value + '\n';
    return text + '\n' + request.body;
}

Outcome ParseAtOnce(std::string input, const HttpLimits& limits)
{
    Outcome outcome;
    CHttpRequestParser parser{limits};
    for (;;) {
        const CHttpRequestParser::Status status = parser.Feed(input);
        if (status == CHttpRequestParser::Status::NeedMore)
            return outcome;
        if (status == CHttpRequestParser::Status::Failed) {
            outcome.refusal = parser.ErrorStatus();
            return outcome;
        }
        outcome.requests.push_back(Describe(parser.Request()));
        if (!parser.KeepAlive())
            return outcome;
        parser.Reset();
    }
}

// Answers every request at once with a small page, as the workers would later.
class CAnsweringOwner : public CHttpConnection::Owner {
public:
    void Dispatch(std::uint64_t, HttpRequest request) override { m_pending.push_back(std::move(request)); }
    bool ShuttingDown() const override { return false; }
    std::optional<HttpResponse> AdmitRequest(std::uint64_t, HttpRequest&) override { return std::nullopt; }
    bool TakeBodyMemory(std::size_t) override { return true; }
    void ReturnBodyMemory(std::size_t) override {}

    std::vector<HttpRequest> m_pending;
};

void Drain(int fd, std::string& received)
{
    char buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
}

// The status of each answer but "100 Continue": a status line starts the output or follows the line break
// that ends the body before it (a plain message may name HTTP/1.1 inside a line).
std::vector<int> Statuses(const std::string& received)
{
    std::vector<int> statuses;
    for (std::size_t at = 0; (at = received.find("HTTP/1.1 ", at)) != std::string::npos; at += 9) {
        if (at > 0 && received[at - 1] != '\n')
            continue;
        const int status = std::atoi(received.c_str() + at + 9);
        if (status != 100)
            statuses.push_back(status);
    }
    return statuses;
}

}  // namespace

// The first bytes say where to split (one byte per piece, up to eight), the rest is the connection's input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t pieces = 1 + data[0] % 8;
    if (size < 1 + pieces)
        return 0;
    std::vector<std::size_t> cuts;
    const std::string input(reinterpret_cast<const char*>(data) + 1 + pieces, size - 1 - pieces);
    for (std::size_t i = 0; i < pieces; ++i)
        cuts.push_back(input.empty() ? 0 : data[1 + i] * input.size() / 256);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;
    CFileDescriptor client(pair[1]);
    HttpFrontOptions options;
    CAnsweringOwner owner;
    CHttpConnection connection(2, CConnectionTransport(CFileDescriptor(pair[0])), options, owner, false);

    Outcome outcome;
    std::string received;
    bool open = true;
    std::size_t sent = 0;
    const auto step = [&](std::size_t upTo) {
        while (open && sent < upTo) {
            const ssize_t wrote = send(client.Get(), input.data() + sent, upTo - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += static_cast<std::size_t>(wrote);
            open = connection.OnReady();
            for (std::size_t i = 0; open && i < owner.m_pending.size(); ++i) {
                outcome.requests.push_back(Describe(owner.m_pending[i]));
                open = connection.Respond(PlainResponse(200, "ok"), false);
            }
            owner.m_pending.clear();
            Drain(client.Get(), received);
        }
    };
    for (const std::size_t cut : cuts)
        step(std::max(cut, sent));
    step(input.size());
    Drain(client.Get(), received);
    const std::vector<int> statuses = Statuses(received);

    // Every request handed on was answered 200; a refusal is the last answer and nothing follows it.
    Check(statuses.size() >= outcome.requests.size());
    for (std::size_t i = 0; i < outcome.requests.size(); ++i)
        Check(statuses[i] == 200);
    Check(statuses.size() <= outcome.requests.size() + 1);
    if (statuses.size() > outcome.requests.size())
        outcome.refusal = statuses.back();
    Check(outcome == ParseAtOnce(input, options.limits));
    return 0;
}
