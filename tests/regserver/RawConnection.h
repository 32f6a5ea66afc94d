#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

struct RawResponse {
    int status = 0;                              // 0: no answer (closed, or none within the wait)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// A plain TCP connection to the server, for what an HTTP library will not
// send: partial, slow, pipelined and oversized requests.
class CRawConnection {
public:
    // From the given loopback address, so that tests can play other clients.
    explicit CRawConnection(int port, const char* source = "127.0.0.1");
    ~CRawConnection();
    CRawConnection(const CRawConnection&) = delete;
    CRawConnection& operator=(const CRawConnection&) = delete;

    bool connected() const { return m_fd >= 0; }
    // False once the server no longer takes bytes.
    bool Send(std::string_view bytes);
    // The next answer; a HEAD answer has no body whatever its Content-Length.
    RawResponse ReadResponse(std::chrono::milliseconds limit, bool head = false);
    // Whether the server closes the connection within the limit; what it sent meanwhile goes to received.
    bool WaitForClose(std::chrono::milliseconds limit, std::string* received = nullptr);

private:
    enum class Received { Bytes, Closed, Nothing };
    // One read of what arrives before the deadline.
    Received Receive(std::chrono::steady_clock::time_point deadline, std::string& into);
    // Reads more into m_buffer; false on end, error or time out.
    bool Fill(std::chrono::steady_clock::time_point deadline);

    int m_fd = -1;
    std::string m_buffer;
};
