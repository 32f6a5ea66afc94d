/*
 * Turns a urlencoded body into decoded fields, and fields into an HTML page that submits them
 * again. DecodeFormBody splits the pairs and DecodeComponent decodes each half; FormPage then
 * escapes the results for HTML. HostOf serves both the URL check and the sentence shown to the
 * user, so the two agree on what the host is.
 */
#include "browserpost/FormPage.h"

#include "platform/i18n/UserText.h"
#include "platform/text/Text.h"

namespace {

// On false, decoded keeps the characters read before the bad one.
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
            // Skips the two hex digits; the loop's own step passes the percent sign. In "a%20b" i
            // goes from 1 to 3, then to 4, the "b".
            i += 2;
        }
        // Checked after decoding, so an escaped control character is refused like a raw one. Bytes
        // from 0x80 up fail one test or the other, whether char is signed or not.
        if (ch < 0x20 || ch > 0x7E)
            return false;
        decoded += ch;
    }
    return true;
}

// Only text is lowered, so prefix must be given in lower case.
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
    // The path is cut off before the search for "@", so one in the path is not taken for the end
    // of a user part: "u@h:80/a@b" becomes "u@h:80", then "h:80".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    return authority;
}

// A text of the page in the selected language, escaped for HTML.
std::string PageText(const char16_t* english)
{
    return EscapeHtml(ToUtf8(i18n::TranslatedText(english)));
}

// The sentence naming the server, with %1 for its host and %2 for the URL.
std::string SentTo(std::string_view url)
{
    // The sentence is escaped before the placeholders are filled, so the strong tags put in for %1
    // stay markup. A translation without a placeholder is left as it is.
    std::string sentence = PageText(USER_TEXT("Kestrin", "Your registration is being sent to %1 (%2)."));
    const std::string host = "<strong>" + EscapeHtml(HostOf(url)) + "</strong>";
    if (const std::size_t at = sentence.find("%1"); at != std::string::npos)
        sentence.replace(at, 2, host);
    if (const std::size_t at = sentence.find("%2"); at != std::string::npos)
        sentence.replace(at, 2, EscapeHtml(url));
    return sentence;
}

}  // namespace

// Returning false may leave the earlier pairs in fields.
bool DecodeFormBody(std::string_view body, FormFields& fields)
{
    fields.clear();
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Empty pairs are dropped, and a name without "=" gets an empty value: "a=1&&b" gives (a,
        // 1) and (b, empty).
        if (pair.empty())
            continue;
        // Split at the first "=", before decoding, so later ones and any written as %3D belong to
        // the text.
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
    const std::string title = PageText(USER_TEXT("Kestrin", "Kestrin product registration"));
    std::string page = "<!DOCTYPE html>\n<html lang=\"" +
                       std::string(i18n::SelectedLanguage() == i18n::Language::French ? "fr" : "en") +
                       "\">\n"
                       "<head>\n<meta charset=\"utf-8\">\n<title>" +
                       title + "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>" + SentTo(url) +
                       "</p>\n"
                       "<form id=\"registration\" method=\"post\" enctype=\"application/x-www-form-urlencoded\" "
                       "action=\"" +
                       EscapeHtml(url) + "\">\n";
    for (const auto& [name, value] : fields)
        page += "<input type=\"hidden\" name=\"" + EscapeHtml(name) + "\" value=\"" + EscapeHtml(value) + "\">\n";
    // The script comes after the form, which must exist when getElementById looks for it. The
    // button is inside the form, so it submits the same fields.
    page +=
        "<noscript>\n<p>" +
        PageText(USER_TEXT("Kestrin", "Scripts are off in this browser: press the button to send the registration.")) +
        "</p>\n<p><button type=\"submit\">" + PageText(USER_TEXT("Kestrin", "Send registration")) +
        "</button></p>\n</noscript>\n"
        "</form>\n"
        "<script>document.getElementById(\"registration\").submit();</script>\n"
        "</body>\n</html>\n";
    return page;
}
