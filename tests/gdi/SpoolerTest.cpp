#include "platform/gdi/Spooler.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A listening socket on the loopback interface, and its port.
class Listener {
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 4);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { Close(); }

    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    int Port() const { return m_port; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Answers one IPP request as a scheduler does: the request read (headers and
// body), then an IPP response ("not found": no default printer is an answer).
void AnswerOneRequest(int listener)
{
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0)
        return;
    std::string request;
    char buffer[4096];
    std::size_t headersEnd = std::string::npos;
    while (headersEnd == std::string::npos) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
        headersEnd = request.find("\r\n\r\n");
    }
    if (request.find("100-continue") != std::string::npos) {
        const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
        (void)!write(fd, goOn.data(), goOn.size());
    }
    const std::size_t at = request.find("Content-Length: ");
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
    std::size_t body = headersEnd == std::string::npos ? 0 : request.size() - headersEnd - 4;
    while (body < length) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        body += static_cast<std::size_t>(got);
    }
    // Version 2.0, client-error-not-found, request id 1, end of attributes.
    const char ipp[] = {2, 0, 4, 6, 0, 0, 0, 1, 3};
    std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(sizeof ipp) +
        "\r\nConnection: close\r\n\r\n";
    response.append(ipp, sizeof ipp);
    (void)!write(fd, response.data(), response.size());
    close(fd);
}

class SpoolerTest : public testing::Test {
protected:
    void TearDown() override { unsetenv("CUPS_SERVER"); }
};

TEST_F(SpoolerTest, AvailableWhenTheSchedulerNamedByCupsServerAnswers)
{
    Listener scheduler;
    std::thread answering(AnswerOneRequest, scheduler.Fd());
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(scheduler.Port())).c_str(), 1);
    EXPECT_TRUE(IsPrintSpoolerAvailable());
    answering.join();
}

// A stopped scheduler (SIGSTOP) still accepts connections through the kernel,
// and never answers: that is no print service.
TEST_F(SpoolerTest, UnavailableWhenItAcceptsButNeverAnswers)
{
    Listener scheduler;
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(scheduler.Port())).c_str(), 1);
    EXPECT_FALSE(IsPrintSpoolerAvailable());
}

TEST_F(SpoolerTest, UnavailableWhenNothingListens)
{
    Listener scheduler;
    const int port = scheduler.Port();
    scheduler.Close();
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    EXPECT_FALSE(IsPrintSpoolerAvailable());
}

// An answer asked ahead serves the next question once, as things stood when it
// was asked; the question after that is asked afresh.
TEST_F(SpoolerTest, AnAnswerAskedAheadServesTheNextQuestionOnly)
{
    Listener scheduler;
    std::thread answering(AnswerOneRequest, scheduler.Fd());
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(scheduler.Port())).c_str(), 1);
    AskPrintSpoolerAhead();
    answering.join();
    scheduler.Close();
    EXPECT_TRUE(IsPrintSpoolerAvailable());
    EXPECT_FALSE(IsPrintSpoolerAvailable());
}

}  // namespace
