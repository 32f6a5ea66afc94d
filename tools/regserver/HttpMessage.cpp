/*
 * Turns an HttpResponse into the bytes of an HTTP/1.1 answer and looks up request headers.
 * PlainResponse and BusyResponse build responses; SerializeResponse later adds the status line,
 * the length and the connection header. Nothing here keeps state.
 */
#include "tools/regserver/HttpMessage.h"

// Names compare byte for byte, so a name with a capital letter does not match the lower-case
// stored ones. The view points into headers and is good only while they stay unchanged.
std::string_view HttpRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (key == name)
            return value;
    }
    return {};
}

std::string HttpRequest::JoinedHeader(std::string_view name) const
{
    std::string joined;
    for (const auto& [key, value] : headers) {
        if (key != name)
            continue;
        // The comma depends on the text so far, not on the count: "a" and "b" give "a,b", while an
        // empty first value leaves no leading comma.
        if (!joined.empty())
            joined += ',';
        joined += value;
    }
    return joined;
}

std::string SerializeResponse(const HttpResponse& response, Persistence persistence, bool withBody)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + HttpReason(response.status) + "\r\n";
    if (!response.contentType.empty())
        text += "Content-Type: " + response.contentType + "\r\n";
    // The body's size even when withBody is false, so an answer to HEAD tells the length that GET
    // would have had.
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    // Browsers must not read the plain messages as anything else.
    text += "X-Content-Type-Options: nosniff\r\n";
    for (const auto& [name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    // Default writes no Connection header at all.
    if (persistence != Persistence::Default)
        text += persistence == Persistence::Close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    text += "\r\n";
    if (withBody)
        text += response.body;
    return text;
}

const char* HttpReason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

HttpResponse PlainResponse(int status, const std::string& message)
{
    return {status, "text/plain; charset=utf-8", message + "\n", {}};
}

HttpResponse BusyResponse(const std::string& message, int retryAfterSeconds)
{
    HttpResponse response = PlainResponse(503, message);
    response.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
    return response;
}
