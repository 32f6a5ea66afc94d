#include "tools/regserver/HttpMessage.h"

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
        if (!joined.empty())
            joined += ',';
        joined += value;
    }
    return joined;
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
