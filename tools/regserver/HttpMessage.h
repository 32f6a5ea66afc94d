#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One request as the HTTP front hands it to the server: head and whole body.
struct HttpRequest {
    std::string method;
    std::string target;                                        // path and query, as sent
    int minorVersion = 1;                                      // HTTP/1.x
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string client;  // the peer's address, or the one a trusted proxy forwarded; "unix" on a Unix socket

    // The first value of a header (name in lower case), or empty.
    std::string_view Header(std::string_view name) const;
    // Every value of a header, joined with commas as one list.
    std::string JoinedHeader(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and Content-Length
};

// Whether an answer says how the connection goes on; Default: as its request's version implies.
enum class Persistence { Close, KeepAlive, Default };

// The status line, the headers and (unless answering HEAD) the body.
std::string SerializeResponse(const HttpResponse& response, Persistence persistence, bool withBody);

// The reason phrase of the status line.
const char* HttpReason(int status);

// A short message for people, as plain UTF-8 text.
HttpResponse PlainResponse(int status, const std::string& message);
// 503 with Retry-After: the request may succeed when sent again later.
HttpResponse BusyResponse(const std::string& message, int retryAfterSeconds);
