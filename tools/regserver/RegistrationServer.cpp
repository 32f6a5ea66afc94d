/*
 * Answers the HTTP requests that carry registrations. The front calls Answer for a request;
 * AnswerRegistration checks path and method and passes the submitted text, the current time and
 * the store to AcceptSubmission. Answer then logs the response if its status is 400 or above.
 */
#include "tools/regserver/RegistrationServer.h"

#include "tools/regserver/RegistrationListing.h"
#include "tools/regserver/ServerLog.h"
#include "tools/regserver/ServerMetrics.h"
#include "tools/regserver/Submission.h"

#include <ctime>

namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

// The text has a fixed width, 20 characters such as 2024-02-29T08:05:00Z, so times sort as text.
// gmtime_r fills the caller's own struct, so threads do not share a result.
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

// Takes everything after the first question mark, later ones included; without one the query is
// empty.
std::string_view QueryOf(std::string_view target)
{
    const std::size_t question = target.find('?');
    return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

// One line for each request not stored, naming its client (the real one behind a
// trusted proxy); the same refusal over and over is held back after a few.
void LogRefusal(const std::string& client, const HttpResponse& response)
{
    // Only the first line of the body is logged; a body without a newline is taken whole.
    const std::string reason = PrintableText(response.body.substr(0, response.body.find('\n')));
    WriteRepeatingLogLine(LogStream::Out, std::to_string(response.status) + ": " + reason,
                          std::to_string(response.status) + " for " + PrintableText(client) + ": " + reason);
}

// Works on a copy, so the caller's options stay as they were. The callback keeps a reference to
// the metrics, which must outlive the front.
HttpFrontOptions CountingAnswers(HttpFrontOptions options, CServerMetrics& metrics)
{
    options.countAnswer = [&metrics](int status) { metrics.CountAnswer(status); };
    return options;
}

HttpResponse Reply(const SubmissionReply& reply)
{
    HttpResponse response{reply.status, reply.contentType, reply.body, {}};
    if (reply.retryAfterSeconds > 0)
        response.headers.emplace_back("Retry-After", std::to_string(reply.retryAfterSeconds));
    return response;
}

}  // namespace

CRegistrationServer::CRegistrationServer(CRegistrationStore& store, CServerMetrics& metrics,
                                         const HttpFrontOptions& options, const CTlsContext* tls)
    : m_store(store),
      m_front(
          CountingAnswers(options, metrics), [this](const HttpRequest& request) { return Answer(request); }, tls)
{
}

HttpResponse CRegistrationServer::Answer(const HttpRequest& request)
{
    HttpResponse response = AnswerRegistration(request);
    if (response.status >= 400)
        LogRefusal(request.client, response);
    return response;
}

HttpResponse CRegistrationServer::AnswerRegistration(const HttpRequest& request)
{
    // The query is cut off before the comparison, as a GET carries its registration there; the
    // rest must match exactly.
    if (PathOf(request.target) != kPath)
        return {404, kPlainText, "Not found: registrations go to " + std::string(kPath) + ".\n", {}};
    // Only the two methods the browser uses store; HEAD in particular must not.
    if (request.method == "GET")
        return Reply(AcceptSubmission(QueryOf(request.target), UtcNow(), m_store));
    if (request.method == "POST")
        return Reply(AcceptSubmission(request.body, UtcNow(), m_store));
    return {405, kPlainText, "Method not allowed: registrations come by GET or POST.\n", {{"Allow", "GET, POST"}}};
}
