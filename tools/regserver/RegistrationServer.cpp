#include "tools/regserver/RegistrationServer.h"

#include "tools/regserver/Submission.h"

#include <httplib.h>
#include <sys/socket.h>

#include <ctime>
#include <iostream>

namespace {

// The route is a regular expression to the library; the dot must be literal.
constexpr const char* kPathPattern = R"(/prodreg/kestrinregresp\.cfm)";
constexpr const char* kPlainText = "text/plain; charset=utf-8";
constexpr std::size_t kWorkers = 64;

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string_view QueryOf(const std::string& target)
{
    const std::size_t question = target.find('?');
    return question == std::string::npos ? std::string_view() : std::string_view(target).substr(question + 1);
}

void Reply(httplib::Response& res, const SubmissionReply& reply)
{
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    if (reply.retryAfterSeconds > 0)
        res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    // Browsers must not read the plain error messages as anything else.
    res.set_header("X-Content-Type-Options", "nosniff");
}

std::string StatusText(int status)
{
    switch (status) {
    case 400: return "Bad request.";
    case 404: return "Not found: registrations go to " + std::string(CRegistrationServer::kPath) + ".";
    case 405: return "Method not allowed.";
    case 413: return "Request body too large: the limit is 1 MiB.";
    case 414: return "Request URI too long.";
    default: return "HTTP status " + std::to_string(status) + ".";
    }
}

} // namespace

CRegistrationServer::CRegistrationServer(CRegistrationStore& store)
    : m_server(std::make_unique<httplib::Server>()), m_store(store)
{
    Route();
}

CRegistrationServer::~CRegistrationServer() = default;

void CRegistrationServer::Route()
{
    // The library's default adds SO_REUSEPORT, which lets a second server on the
    // same port take half of the registrations into another database.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
    m_server->set_tcp_nodelay(true);
    m_server->set_payload_max_length(kMaxBody);
    // A worker serves one connection for as long as it is kept alive, and the
    // library's default of eight workers left later clients waiting for seconds.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    m_server->set_keep_alive_max_count(1000);

    m_server->Get(kPathPattern, [this](const httplib::Request& req, httplib::Response& res) {
        Reply(res, AcceptSubmission(QueryOf(req.target), UtcNow(), m_store));
    });

    // Reading the body ourselves keeps the library from splitting the form at
    // every "=" (the packet's padding) and bounds bodies of unknown length too.
    m_server->Post(kPathPattern, [this](const httplib::Request&, httplib::Response& res,
                                        const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, std::size_t length) {
            tooLarge = body.size() + length > kMaxBody;
            if (!tooLarge)
                body.append(data, length);
            return !tooLarge;
        });
        // The library refuses a declared length over the limit itself and says so in res.status.
        if (tooLarge || res.status == 413)
            return Reply(res, {413, kPlainText, StatusText(413) + "\n"});
        if (!read)
            return Reply(res, {400, kPlainText, "Bad request: the body could not be read.\n"});
        Reply(res, AcceptSubmission(body, UtcNow(), m_store));
    });

    m_server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content(StatusText(res.status) + "\n", kPlainText);
    });

    m_server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::cerr << "kestrin-regserver: " << e.what() << std::endl;
        } catch (...) {
            std::cerr << "kestrin-regserver: unknown exception" << std::endl;
        }
        res.status = 500;
        res.set_content("Internal server error.\n", kPlainText);
    });
}

int CRegistrationServer::Bind(const std::string& host, int port)
{
    if (port == 0)
        return m_server->bind_to_any_port(host);
    return m_server->bind_to_port(host, port) ? port : -1;
}

bool CRegistrationServer::Run()
{
    return m_server->listen_after_bind();
}

void CRegistrationServer::Stop()
{
    m_server->stop();
}
