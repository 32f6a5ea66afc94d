/*
 * Checks a parser that takes HTTP/1 requests out of a growing input string. Feed is called again
 * with more bytes while it answers NeedMore; on Complete the request can be read and its bytes are
 * gone from the string, and on Failed ErrorStatus gives the HTTP status to answer with. Reset
 * readies the parser for the next request on the same connection. The tests cover framing,
 * connection reuse, target forms and the limits, using the default HttpLimits.
 */
#include "tools/regserver/HttpRequestParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Status = CHttpRequestParser::Status;

// Builds header lines without the blank line that ends a head, so a caller has to add it to make
// the head complete.
std::string Headers(std::size_t count, std::size_t valueSize)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "X-Field-" + std::to_string(i) + ": " + std::string(valueSize, 'v') + "\r\n";
    return text;
}

TEST(HttpRequestParser, ReadsOneRequestAndLeavesTheNextInPlace)
{
    CHttpRequestParser parser{HttpLimits{}};
    // An empty line before the request line is skipped. Content-Length 5 ends the body right after
    // "hello", where the next request begins without any separator.
    std::string input =
        "\r\nPOST /p?q=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhelloGET /next HTTP/1.1\r\nHost: h\r\n\r\n";
    ASSERT_EQ(parser.Feed(input), Status::Complete);
    EXPECT_EQ(parser.Request().method, "POST");
    EXPECT_EQ(parser.Request().target, "/p?q=1");
    EXPECT_EQ(parser.Request().Header("host"), "h");
    EXPECT_EQ(parser.Request().body, "hello");
    EXPECT_TRUE(parser.KeepAlive());
    EXPECT_EQ(input, "GET /next HTTP/1.1\r\nHost: h\r\n\r\n");

    parser.Reset();
    ASSERT_EQ(parser.Feed(input), Status::Complete);
    EXPECT_EQ(parser.Request().target, "/next");
    // The first request's body must not show through after Reset.
    EXPECT_EQ(parser.Request().body, "");
    EXPECT_EQ(input, "");
}

TEST(HttpRequestParser, ByteByByteGivesTheSameRequest)
{
    // The head uses bare line feeds and the body CRLF; both are accepted. The chunks of 5 and 6
    // bytes join to "hello world", while the chunk extension and the trailer stay out of the body.
    const std::string whole =
        "POST /p HTTP/1.1\nHost: h\nTransfer-Encoding: chunked\nExpect: 100-continue\n\n"
        "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nTrailer: t\r\n\r\n";
    CHttpRequestParser parser{HttpLimits{}};
    std::string input;
    Status status = Status::NeedMore;
    bool expectedContinue = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Checked before each byte is added, so the parser may not finish or fail before the very
        // last one.
        ASSERT_EQ(status, Status::NeedMore) << "at byte " << i;
        input += whole[i];
        status = parser.Feed(input);
        // Gathered over all the steps, because it is enough that the parser asked for the continue
        // at some point on the way.
        expectedContinue = expectedContinue || parser.ExpectsContinue();
    }
    ASSERT_EQ(status, Status::Complete);
    EXPECT_TRUE(parser.Started());
    EXPECT_TRUE(expectedContinue);
    EXPECT_EQ(parser.Request().body, "hello world");
    EXPECT_EQ(input, "");
}

struct KeepAliveCase {
    const char* head;
    bool keepAlive;
};

TEST(HttpRequestParser, KeepAliveFollowsVersionAndConnectionHeader)
{
    // HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes it unless told to keep
    // it. The option is matched without regard to case and may be one of several in a list. The
    // HTTP/1.0 requests also show that Host is not required there.
    for (const KeepAliveCase& c : {KeepAliveCase{"GET / HTTP/1.1\r\nHost: h\r\n\r\n", true},
                                   KeepAliveCase{"GET / HTTP/1.1\r\nHost: h\r\nConnection: Close\r\n\r\n", false},
                                   KeepAliveCase{"GET / HTTP/1.0\r\n\r\n", false},
                                   KeepAliveCase{"GET / HTTP/1.0\r\nConnection: te, keep-alive\r\n\r\n", true}}) {
        SCOPED_TRACE(c.head);
        CHttpRequestParser parser{HttpLimits{}};
        std::string input = c.head;
        ASSERT_EQ(parser.Feed(input), Status::Complete);
        EXPECT_EQ(parser.KeepAlive(), c.keepAlive);
    }
}

TEST(HttpRequestParser, TakesTheAbsoluteFormAsItsPathAndQuery)
{
    // Scheme, host and port are dropped and an empty path becomes "/", also in front of a query.
    // The Host field may differ from the host in the target.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://example.com/p?q=1", "/p?q=1"}, {"HTTPS://example.com:8443/p", "/p"},   {"http://example.com", "/"},
        {"http://example.com?q=1", "/?q=1"},    {"/already/a/path", "/already/a/path"},
    };
    for (const auto& [target, path] : cases) {
        SCOPED_TRACE(target);
        CHttpRequestParser parser{HttpLimits{}};
        std::string input = "GET " + target + " HTTP/1.1\r\nHost: other\r\n\r\n";
        ASSERT_EQ(parser.Feed(input), Status::Complete) << parser.ErrorMessage();
        EXPECT_EQ(parser.Request().target, path);
    }
    // In order: an empty host, user information, a scheme other than http or https, a fragment,
    // and the asterisk form.
    for (const char* target : {"http:///p", "http://user@example.com/p", "mailto://x/p", "http://h/p#f", "*"}) {
        SCOPED_TRACE(target);
        CHttpRequestParser parser{HttpLimits{}};
        std::string input = std::string("GET ") + target + " HTTP/1.1\r\nHost: h\r\n\r\n";
        ASSERT_EQ(parser.Feed(input), Status::Failed);
        EXPECT_EQ(parser.ErrorStatus(), 400);
    }
}

struct RefusedCase {
    const char* what;
    std::string input;
    int status;
};

TEST(HttpRequestParser, RefusesWhatPassesALimitOrCannotBeFramed)
{
    // The body limit is met from one byte above: 1048577 is 1024 * 1024 + 1, and so is the chunk
    // size 100001 in hexadecimal. The two chunks add up to it as well, 0x80000 + 0x80001 = 524288
    // + 524289. These cases end before the excess data, so the refusal must come from the
    // announced size alone. Likewise, the unfinished request line and header line must fail
    // without their line end.
    const std::vector<RefusedCase> cases = {
        {"request line too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: h\r\n\r\n", 414},
        {"request line too long, still arriving", "GET /" + std::string(9000, 'a'), 414},
        {"too many header fields", "GET / HTTP/1.1\r\nHost: h\r\n" + Headers(101, 1) + "\r\n", 431},
        {"header fields too large", "GET / HTTP/1.1\r\nHost: h\r\n" + Headers(5, 8000) + "\r\n", 431},
        {"one endless header line", "GET / HTTP/1.1\r\nHost: h\r\nX: " + std::string(40000, 'v'), 431},
        {"declared body too large", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 1048577\r\n\r\n", 413},
        {"huge declared body", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"chunked body too large", "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n", 413},
        {"chunks adding up to too much",
         "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n80000\r\n" + std::string(0x80000, 'a') +
             "\r\n80001\r\n",
         413},
        {"length and chunked", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         400},
        {"two lengths", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", 400},
        {"length not a number", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 3x\r\n\r\n", 400},
        {"unknown transfer coding", "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"bad chunk size", "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk without its line break", "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
         400},
        {"folded header", "GET / HTTP/1.1\r\nHost: h\r\nX: a\r\n b\r\n\r\n", 400},
        {"space before the colon", "GET / HTTP/1.1\r\nHost : h\r\n\r\n", 400},
        {"no version", "GET /\r\n\r\n", 400},
        {"target not a path", "GET h/ HTTP/1.1\r\nHost: h\r\n\r\n", 400},
        {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", 505},
        {"not HTTP at all", "\x16\x03\x01\x02\x05\x01\r\n\r\n", 400},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CHttpRequestParser parser{HttpLimits{}};
        std::string input = c.input;
        ASSERT_EQ(parser.Feed(input), Status::Failed);
        EXPECT_EQ(parser.ErrorStatus(), c.status) << parser.ErrorMessage();
        // After a failure the end of the bad request is not known, so the connection cannot carry
        // another one.
        EXPECT_FALSE(parser.KeepAlive());
    }
}

TEST(HttpRequestParser, HoldsNoMoreThanTheLimitsOfAHead)
{
    // Fed the way a connection reads, an endless head is refused once past the limit, not at its end.
    CHttpRequestParser parser{HttpLimits{}};
    std::string input = "GET / HTTP/1.1\r\nHost: h\r\n";
    // Each line is 7 + 8000 + 2 = 8009 bytes, and the blank line that would end the head never
    // comes.
    const std::string line = "X-Big: " + std::string(8000, 'b') + "\r\n";
    Status status = parser.Feed(input);
    std::size_t fed = 0;
    // The bound of 100 MiB ends the loop even if the parser never refuses.
    while (status == Status::NeedMore && fed < 100 * 1024 * 1024) {
        input += line;
        fed += line.size();
        status = parser.Feed(input);
    }
    EXPECT_EQ(status, Status::Failed);
    EXPECT_EQ(parser.ErrorStatus(), 431);
    // The feed that passes the limit must be the one that fails, so at most one line can go beyond
    // it.
    EXPECT_LE(fed, HttpLimits{}.maxHeaderBytes + line.size());
}

}  // namespace
