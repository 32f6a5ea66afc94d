/*
 * Parses one HTTP/1.x request piece by piece from a connection's input buffer. Feed advances
 * m_phase from the head to a body of known length or a chunked one, and ends in Done or Failed.
 * Bytes used are erased from the buffer, so what remains after Complete belongs to the next
 * request; Reset must come before that one is fed. While a head is incomplete, m_scanned and
 * m_lineStart are offsets into the buffer, so the caller may only append to it between calls.
 */
#include "tools/regserver/HttpRequestParser.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// Bounds a chunk's size line with its extensions, and the line break after its data; the data
// itself is bounded by maxBody.
constexpr std::size_t kMaxChunkLine = 1024;

bool IsTokenChar(char ch)
{
    // std::isalnum is undefined for negative values, which a plain char above ASCII may be.
    const auto byte = static_cast<unsigned char>(ch);
    if (std::isalnum(byte))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
}

// An empty text is no token, which refuses an empty method and a header line starting with a
// colon.
bool IsToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Field values may hold tabs and bytes above ASCII, never other controls.
bool IsControl(char ch)
{
    // Unsigned, so that bytes from 0x80 up compare as large numbers, not as negative ones below
    // 0x20.
    const auto byte = static_cast<unsigned char>(ch);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// The path and query of a request target in origin form ("/p?q") or absolute form ("http://host/p?q"),
// which a server must take as well; nothing when it is neither.
std::optional<std::string> OriginForm(std::string_view target)
{
    const bool controls = std::any_of(target.begin(), target.end(),
                                      [](char ch) { return static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F; });
    // A fragment is not part of a request target, so '#' is refused along with spaces and
    // controls.
    if (target.empty() || controls || target.find('#') != std::string_view::npos)
        return std::nullopt;
    if (target.front() == '/')
        return std::string(target);
    const std::size_t schemeEnd = target.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string scheme = AsciiLower(target.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    const std::string_view rest = target.substr(schemeEnd + 3);
    // A query may follow the host directly, so '?' ends the authority too. With neither character
    // found, the whole rest is the authority and the path is empty.
    const std::size_t pathStart = std::min(rest.find_first_of("/?"), rest.size());
    const std::string_view authority = rest.substr(0, pathStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    const std::string_view path = rest.substr(pathStart);
    return path.empty() || path.front() == '?' ? "/" + std::string(path) : std::string(path);
}

std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return TrimEnd(text);
}

// A line without its line break; a bare LF ends a line as CRLF does.
std::string_view WithoutCr(std::string_view line)
{
    // Just one CR goes. A second one stays in the line, and a header value ending in it is refused
    // as holding a control character.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Whether the comma-separated list (a Connection header) holds the token.
bool ListHas(std::string_view list, std::string_view token)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // The token must be given in lower case. Looking for "close" in "keep-alive, Close", the
        // second item is trimmed and lowered before it matches. Without a comma, substr takes all
        // that is left.
        if (AsciiLower(Trim(list.substr(0, comma))) == token)
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

void CHttpRequestParser::Reset()
{
    *this = CHttpRequestParser(m_limits);
}

// Failed is final until Reset: later calls of Feed return it without reading input. Keep-alive
// goes off because the end of a refused request, and so the start of the next, is not known.
CHttpRequestParser::Status CHttpRequestParser::Fail(int status, std::string message)
{
    m_phase = Phase::Failed;
    m_keepAlive = false;
    m_errorStatus = status;
    m_errorMessage = std::move(message);
    return Status::Failed;
}

CHttpRequestParser::Status CHttpRequestParser::Feed(std::string& input)
{
    // Complete from ReadHead means the head alone; the phases below then go on with whatever body
    // bytes came in the same input.
    if (m_phase == Phase::Head) {
        const Status status = ReadHead(input);
        if (status != Status::Complete)
            return status;
    }
    if (m_phase == Phase::Body) {
        if (!TakeBody(input))
            return Status::NeedMore;
        m_phase = Phase::Done;
    }
    if (m_phase == Phase::Failed)
        return Status::Failed;
    // Reached at once by a request without a body. Feeding a finished parser again gives Complete
    // and leaves the input alone.
    if (m_phase == Phase::Done)
        return Status::Complete;
    return ReadChunked(input);
}

// Waits until the whole head is in the input, then parses it in one go. Lengths are checked as the
// bytes arrive, so a line that does not end cannot grow past its limit.
CHttpRequestParser::Status CHttpRequestParser::ReadHead(std::string& input)
{
    if (!m_started) {
        // Blank lines before a request are allowed and ignored.
        const std::size_t first = input.find_first_not_of("\r\n");
        // With nothing but line breaks, first is npos and the minimum makes that the whole input.
        input.erase(0, std::min(first, input.size()));
        if (input.empty())
            return Status::NeedMore;
        m_started = true;
    }
    for (;;) {
        // Starts where the last call stopped, so a head arriving in small pieces is not searched
        // from its start each time.
        const std::size_t newline = input.find('\n', m_scanned);
        const bool requestLine = m_lineStart == 0;
        // Counts the CR but not the LF; for an unfinished line, what has arrived of it. "GET /
        // HTTP/1.1\r\n" has its newline at 15, so length is 15 and the next line starts at 16.
        const std::size_t length = (newline == std::string::npos ? input.size() : newline) - m_lineStart;
        if (requestLine && length > m_limits.maxRequestLine)
            return Fail(414,
                        "Request line too long: the limit is " + std::to_string(m_limits.maxRequestLine) + " bytes.");
        if (!requestLine && m_headerBytes + length > m_limits.maxHeaderBytes)
            return Fail(431, "Request header fields too large: the limit is " +
                                 std::to_string(m_limits.maxHeaderBytes) + " bytes.");
        if (newline == std::string::npos) {
            m_scanned = input.size();
            return Status::NeedMore;
        }
        m_scanned = newline + 1;
        const bool blank = WithoutCr(std::string_view(input).substr(m_lineStart, length)).empty();
        m_lineStart = m_scanned;
        if (blank && !requestLine)
            break;
        if (!requestLine) {
            // The added one is the LF. The sum is kept after the head, since a chunked body's
            // trailer draws on the same limit.
            m_headerBytes += length + 1;
            if (++m_headerCount > m_limits.maxHeaderCount)
                return Fail(431, "Too many request header fields: the limit is " +
                                     std::to_string(m_limits.maxHeaderCount) + ".");
        }
    }
    // ParseHead reads views into input and copies what it keeps into m_request, so the erase has
    // to come after it.
    const bool parsed = ParseHead(std::string_view(input).substr(0, m_scanned));
    input.erase(0, m_scanned);
    if (!parsed || !StartBody())
        return Status::Failed;
    return Status::Complete;
}

// The head must end with a line break, as ReadHead's does: newline is used without a check for
// npos. The blank last line is skipped.
bool CHttpRequestParser::ParseHead(std::string_view head)
{
    bool first = true;
    while (!head.empty()) {
        const std::size_t newline = head.find('\n');
        const std::string_view line = WithoutCr(head.substr(0, newline));
        head.remove_prefix(newline + 1);
        if (first ? !ParseRequestLine(line) : !line.empty() && !ParseHeaderLine(line))
            return false;
        first = false;
    }
    return true;
}

bool CHttpRequestParser::ParseRequestLine(std::string_view line)
{
    const std::size_t space1 = line.find(' ');
    // Without a first space the search starts at the line's end and finds nothing, so the check of
    // space2 covers both cases.
    const std::size_t space2 = line.find(' ', space1 == std::string_view::npos ? line.size() : space1 + 1);
    // Exactly two spaces are taken: "GET  / HTTP/1.1" has three and is refused.
    if (space2 == std::string_view::npos || line.find(' ', space2 + 1) != std::string_view::npos)
        return RefuseLine();
    const std::string_view method = line.substr(0, space1);
    const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
    const std::string_view version = line.substr(space2 + 1);
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" ||
        !std::isdigit(static_cast<unsigned char>(version[5])) || version[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[7])))
        return RefuseLine();
    // Before the target: the HTTP/2 preface ("PRI * HTTP/2.0") is told which versions are spoken.
    if (version[5] != '1')
        return Refuse(505, "HTTP version not supported: only HTTP/1.0 and HTTP/1.1.");
    std::optional<std::string> path = OriginForm(target);
    if (!IsToken(method) || !path)
        return RefuseLine();
    m_request.method = method;
    m_request.target = std::move(*path);
    m_request.minorVersion = version[7] - '0';
    // The version's default: on from HTTP/1.1, off for HTTP/1.0. A Connection header may change it
    // in StartBody.
    m_keepAlive = m_request.minorVersion >= 1;
    return true;
}

bool CHttpRequestParser::RefuseLine()
{
    Fail(400, "Bad request: the request line is not METHOD TARGET HTTP/1.x.");
    return false;
}

bool CHttpRequestParser::ParseHeaderLine(std::string_view line)
{
    const std::size_t colon = line.find(':');
    // A leading space (folding) or a space before the colon makes the header ambiguous.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
        Fail(400, "Bad request: a header line is not NAME: VALUE.");
        return false;
    }
    // An empty value is allowed. Trimming comes first, so tabs and spaces around the value are not
    // stored.
    const std::string_view value = Trim(line.substr(colon + 1));
    if (std::any_of(value.begin(), value.end(), IsControl)) {
        Fail(400, "Bad request: a header value holds a control character.");
        return false;
    }
    // Lower case here is what lets StartBody and HttpRequest::Header compare names directly.
    m_request.headers.emplace_back(AsciiLower(line.substr(0, colon)), std::string(value));
    return true;
}

// Decides from the headers how the body is framed and sets the phase Feed goes on with: chunked, a
// known length, or none. Needs the complete head, since a later header can contradict an earlier
// one.
bool CHttpRequestParser::StartBody()
{
    std::optional<std::string_view> length;
    std::optional<std::string_view> coding;
    std::size_t hosts = 0;
    for (const auto& [name, value] : m_request.headers) {
        if (name == "content-length") {
            // A second length, equal or not, is what request smuggling is made of.
            if (length)
                return Refuse(400, "Bad request: Content-Length given twice.");
            // A view into m_request.headers, which must not change while this function runs.
            length = value;
        } else if (name == "transfer-encoding") {
            if (coding)
                return Refuse(400, "Bad request: Transfer-Encoding given twice.");
            coding = value;
        } else if (name == "host") {
            ++hosts;
        } else if (name == "connection") {
            // Tested first, so close wins in a list naming both.
            if (ListHas(value, "close"))
                m_keepAlive = false;
            else if (ListHas(value, "keep-alive"))
                m_keepAlive = true;
        } else if (name == "expect" && m_request.minorVersion >= 1) {
            m_expectContinue = AsciiLower(value) == "100-continue";
        }
    }
    // HTTP/1.0 requests may come without a Host header.
    if (m_request.minorVersion >= 1 && hosts != 1)
        return Refuse(400, "Bad request: an HTTP/1.1 request has exactly one Host header.");
    if (coding && m_request.minorVersion == 0)
        return Refuse(400, "Bad request: Transfer-Encoding in an HTTP/1.0 request.");
    // Either could frame the body: a request smuggling stance, refused.
    if (coding && length)
        return Refuse(400, "Bad request: both Content-Length and Transfer-Encoding.");
    if (coding) {
        if (AsciiLower(*coding) != "chunked")
            return Refuse(501, "Not implemented: the only transfer coding taken is chunked.");
        m_phase = Phase::ChunkSize;
        return true;
    }
    // Stays 0 without a Content-Length, which means no body.
    std::size_t size = 0;
    if (length) {
        // Digits only: no sign, no list, no spaces inside, not empty.
        if (length->empty() || !std::all_of(length->begin(), length->end(), IsDigit))
            return Refuse(400, "Bad request: Content-Length is not a number.");
        // All characters are digits by now, so the one possible error is a number too big for
        // size_t; it is answered 413 like one over the limit.
        const auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), size);
        if (ec != std::errc() || size > m_limits.maxBody)
            return Refuse(413, "Request body too large: the limit is 1 MiB.");
    }
    m_remaining = size;
    // Exactly what was announced: doubling as it arrives would hold up to twice what is counted.
    m_request.body.reserve(size);
    // With no body to come, there is nothing for the client to wait to send.
    m_expectContinue = m_expectContinue && size > 0;
    m_phase = size > 0 ? Phase::Body : Phase::Done;
    return true;
}

bool CHttpRequestParser::Refuse(int status, std::string message)
{
    Fail(status, std::move(message));
    return false;
}

// Serves both framings: m_remaining is what is left of the announced length or of the current
// chunk. With 10 remaining and 14 bytes of input it takes 10, leaves 4 and returns true; with 6
// bytes it takes them all and returns false.
bool CHttpRequestParser::TakeBody(std::string& input)
{
    const std::size_t take = std::min(m_remaining, input.size());
    m_request.body.append(input, 0, take);
    input.erase(0, take);
    m_remaining -= take;
    return m_remaining == 0;
}

// Loops over the input, one line or one piece of data per round, until it runs out or the request
// ends. "4\r\nabcd\r\n0\r\n\r\n" goes through ChunkSize, ChunkData with 4 remaining, ChunkEnd,
// ChunkSize again with 0, then Trailer, whose blank line gives Done.
CHttpRequestParser::Status CHttpRequestParser::ReadChunked(std::string& input)
{
    for (;;) {
        if (m_phase == Phase::ChunkData) {
            if (!TakeBody(input))
                return Status::NeedMore;
            m_phase = Phase::ChunkEnd;
            continue;
        }
        const std::size_t newline = input.find('\n');
        // What the head left of maxHeaderBytes: with a limit of 100 and 90 counted, 10 remain. The
        // inner minimum keeps the unsigned subtraction from wrapping.
        const std::size_t trailerRoom = m_limits.maxHeaderBytes - std::min(m_headerBytes, m_limits.maxHeaderBytes);
        const std::size_t lineLimit = m_phase == Phase::Trailer ? trailerRoom : kMaxChunkLine;
        // An unfinished line is measured by all the input there is, so it is refused once too
        // long, without waiting for its end.
        if (newline == std::string::npos ? input.size() > lineLimit : newline > lineLimit)
            return m_phase == Phase::Trailer ? Fail(431, "Request trailer fields too large.")
                                             : Fail(400, "Bad request: a chunk size line is too long.");
        if (newline == std::string::npos)
            return Status::NeedMore;
        const std::string_view line = WithoutCr(std::string_view(input).substr(0, newline));
        const std::size_t lineBytes = newline + 1;
        if (m_phase == Phase::ChunkEnd) {
            // Data longer than its announced size shows up here as text before the line break.
            if (!line.empty())
                return Fail(400, "Bad request: a chunk does not end with a line break.");
            m_phase = Phase::ChunkSize;
        } else if (m_phase == Phase::Trailer) {
            // Trailer fields are counted and dropped; they do not reach m_request.headers.
            m_headerBytes += lineBytes;
            if (line.empty())
                m_phase = Phase::Done;
        } else {
            // Spaces may stand before an extension's ';', never before the size.
            const std::string_view digits = TrimEnd(line.substr(0, line.find(';')));
            std::size_t size = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            // Checked before any of the chunk's data is taken. Earlier chunks passed the same
            // check, so the body is within maxBody and the subtraction cannot wrap, as adding size
            // to the body's could. With a limit of 100 and 60 held, "28" (40) passes and "29" (41)
            // is refused.
            if (ec == std::errc::result_out_of_range ||
                (ec == std::errc() && size > m_limits.maxBody - m_request.body.size()))
                return Fail(413, "Request body too large: the limit is 1 MiB.");
            // The whole text must be the number: "0x10" stops at the 'x' and is refused, as is an
            // empty size.
            if (ec != std::errc() || end != digits.data() + digits.size())
                return Fail(400, "Bad request: a chunk size is not a hexadecimal number.");
            m_remaining = size;
            // A size of 0 is the last chunk and has no data, so the trailer follows directly.
            m_phase = size > 0 ? Phase::ChunkData : Phase::Trailer;
        }
        // Only now, since line and digits are views into input.
        input.erase(0, lineBytes);
        if (m_phase == Phase::Done)
            return Status::Complete;
    }
}
