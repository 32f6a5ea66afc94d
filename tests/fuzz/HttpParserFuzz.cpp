// Any bytes as the start of a connection: the parser takes requests one after
// the other until one fails or the bytes run out, and what it takes holds to
// what it promises (a path, one Host on HTTP/1.1, a body within the limit
// and as long as its Content-Length says, no coding on HTTP/1.0).

#include "tools/regserver/HttpRequestParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t Count(const HttpRequest& request, std::string_view name)
{
    std::size_t count = 0;
    for (const auto& header : request.headers)
        count += header.first == name ? 1 : 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HttpLimits limits;
    CHttpRequestParser parser{limits};
    std::string input(reinterpret_cast<const char*>(data), size);
    for (;;) {
        const std::size_t before = input.size();
        const CHttpRequestParser::Status status = parser.Feed(input);
        Check(input.size() <= before);
        if (status == CHttpRequestParser::Status::NeedMore)
            return 0;
        if (status == CHttpRequestParser::Status::Failed) {
            const int code = parser.ErrorStatus();
            Check(code == 400 || code == 413 || code == 414 || code == 431 || code == 501 || code == 505);
            Check(!parser.ErrorMessage().empty() && !parser.KeepAlive());
            return 0;
        }
        const HttpRequest& request = parser.Request();
        Check(!request.target.empty() && request.target.front() == '/');
        Check(request.body.size() <= limits.maxBody);
        Check(request.minorVersion == 0 || Count(request, "host") == 1);
        Check(Count(request, "content-length") + Count(request, "transfer-encoding") <= 1);
        Check(request.minorVersion >= 1 || Count(request, "transfer-encoding") == 0);
        if (const std::string_view length = request.Header("content-length"); !length.empty())
            Check(std::to_string(request.body.size()) == std::string(length).erase(0, length.find_first_not_of('0')) ||
                  (request.body.empty() && length.find_first_not_of('0') == std::string_view::npos));
        if (!parser.KeepAlive())
            return 0;
        parser.Reset();
    }
}
