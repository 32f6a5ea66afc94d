#include "tools/regserver/RegistrationServer.h"

#include "tools/regserver/Submission.h"

#include <ctime>

namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string_view PathOf(std::string_view target)
{
    return target.substr(0, target.find('?'));
}

std::string_view QueryOf(std::string_view target)
{
    const std::size_t question = target.find('?');
    return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

HttpResponse Reply(const SubmissionReply& reply)
{
    HttpResponse response{reply.status, reply.contentType, reply.body, {}};
    if (reply.retryAfterSeconds > 0)
        response.headers.emplace_back("Retry-After", std::to_string(reply.retryAfterSeconds));
    return response;
}

}  // namespace

CRegistrationServer::CRegistrationServer(CRegistrationStore& store, const HttpFrontOptions& options,
                                         const CTlsContext* tls)
    : m_store(store),
      m_front(
          options, [this](const HttpRequest& request) { return Answer(request); }, tls)
{
}

HttpResponse CRegistrationServer::Answer(const HttpRequest& request)
{
    if (PathOf(request.target) != kPath)
        return {404, kPlainText, "Not found: registrations go to " + std::string(kPath) + ".\n", {}};
    // Only the two methods the browser uses store; HEAD in particular must not.
    if (request.method == "GET")
        return Reply(AcceptSubmission(QueryOf(request.target), UtcNow(), m_store));
    if (request.method == "POST")
        return Reply(AcceptSubmission(request.body, UtcNow(), m_store));
    return {405, kPlainText, "Method not allowed: registrations come by GET or POST.\n", {{"Allow", "GET, POST"}}};
}
