#pragma once

#include "tools/regserver/HttpMessage.h"

#include <cstddef>
#include <string>

// What one request may take before it is refused; the defaults are the server's.
struct HttpLimits {
    std::size_t maxRequestLine = 8 * 1024;   // 414 beyond
    std::size_t maxHeaderBytes = 32 * 1024;  // the header lines together; 431 beyond
    std::size_t maxHeaderCount = 100;        // 431 beyond
    std::size_t maxBody = 1024 * 1024;       // 413 beyond
};

// Reads one HTTP/1.x request at a time from the bytes a connection received,
// refusing it as soon as a limit is passed, so that no more than the limits
// is ever held. Bodies come with Content-Length or chunked.
class CHttpRequestParser {
public:
    enum class Status { NeedMore, Complete, Failed };

    explicit CHttpRequestParser(const HttpLimits& limits) : m_limits(limits) {}

    // Takes from the front of input what belongs to the request under way;
    // the bytes of a following (pipelined) request stay in input.
    Status Feed(std::string& input);
    // Ready for the next request on the same connection.
    void Reset();

    // A byte of the request has arrived (blank lines before it do not count).
    bool Started() const { return m_started; }
    bool HeadDone() const { return m_phase != Phase::Head && m_phase != Phase::Failed; }
    // The client waits for "100 Continue" before it sends the body.
    bool ExpectsContinue() const { return m_expectContinue && m_phase != Phase::Done; }
    bool KeepAlive() const { return m_keepAlive; }
    // The body bytes held, and those the request has announced for its body or its current chunk.
    std::size_t BodyBytesAnnounced() const { return m_request.body.size() + m_remaining; }

    HttpRequest& Request() { return m_request; }
    // After Failed: the status to answer and why, one sentence.
    int ErrorStatus() const { return m_errorStatus; }
    const std::string& ErrorMessage() const { return m_errorMessage; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done, Failed };

    Status ReadHead(std::string& input);
    Status ReadChunked(std::string& input);
    // Moves body bytes from input, up to what the body or chunk still lacks; true when it lacks none.
    bool TakeBody(std::string& input);
    bool ParseHead(std::string_view head);
    bool ParseRequestLine(std::string_view line);
    bool RefuseLine();
    bool ParseHeaderLine(std::string_view line);
    bool StartBody();
    Status Fail(int status, std::string message);
    // Fail for the steps that answer whether they went well.
    bool Refuse(int status, std::string message);

    HttpLimits m_limits;
    Phase m_phase = Phase::Head;
    bool m_started = false;
    std::size_t m_scanned = 0;    // bytes of the head already looked at
    std::size_t m_lineStart = 0;  // where the head's current line starts
    std::size_t m_headerBytes = 0;
    std::size_t m_headerCount = 0;
    std::size_t m_remaining = 0;  // of the body or of the current chunk
    bool m_keepAlive = true;
    bool m_expectContinue = false;
    HttpRequest m_request;
    int m_errorStatus = 0;
    std::string m_errorMessage;
};
