#include "browserpost/FormPage.h"

#include "platform/text/Text.h"

namespace {

bool DecodeComponent(std::string_view text, std::string& decoded)
{
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '+') {
            ch = ' ';
        } else if (ch == '%') {
            if (!DecodePercentEscape(text.substr(i), ch))
                return false;
            i += 2;
        }
        if (ch < 0x20 || ch > 0x7E)
            return false;
        decoded += ch;
    }
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return AsciiLower(text.substr(0, prefix.size())) == prefix;
}

// The host (with its port) that url names, without any user part.
std::string_view HostOf(std::string_view url)
{
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos)
        return {};
    std::string_view authority = url.substr(start + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    return authority;
}

}  // namespace

bool DecodeFormBody(std::string_view body, FormFields& fields)
{
    fields.clear();
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        std::string name;
        std::string value;
        if (!DecodeComponent(pair.substr(0, equals), name))
            return false;
        if (equals != std::string_view::npos && !DecodeComponent(pair.substr(equals + 1), value))
            return false;
        fields.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

bool IsWebUrl(std::string_view url)
{
    if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://"))
        return false;
    for (const char ch : url) {
        if (ch <= 0x20 || ch > 0x7E)
            return false;
    }
    return !HostOf(url).empty();
}

std::string FormPage(std::string_view url, const FormFields& fields)
{
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n<meta charset=\"utf-8\">\n<title>Kestrin product registration</title>\n</head>\n"
        "<body>\n<h1>Kestrin product registration</h1>\n"
        "<p>Your registration is being sent to <strong>" +
        EscapeHtml(HostOf(url)) + "</strong> (" + EscapeHtml(url) +
        ").</p>\n"
        "<form id=\"registration\" method=\"post\" enctype=\"application/x-www-form-urlencoded\" action=\"" +
        EscapeHtml(url) + "\">\n";
    for (const auto& [name, value] : fields)
        page += "<input type=\"hidden\" name=\"" + EscapeHtml(name) + "\" value=\"" + EscapeHtml(value) + "\">\n";
    page +=
        "<noscript>\n<p>Scripts are off in this browser: press the button to send the registration.</p>\n"
        "<p><button type=\"submit\">Send registration</button></p>\n</noscript>\n"
        "</form>\n"
        "<script>document.getElementById(\"registration\").submit();</script>\n"
        "</body>\n</html>\n";
    return page;
}
