#include "platform/gdi/Spooler.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

private:
    int m_fd = -1;
    int m_port = 0;
};

class SpoolerTest : public testing::Test {
protected:
    void TearDown() override { unsetenv("CUPS_SERVER"); }
};

TEST_F(SpoolerTest, AvailableWhenTheSchedulerNamedByCupsServerAnswers)
{
    Listener scheduler;
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(scheduler.Port())).c_str(), 1);
    EXPECT_TRUE(IsPrintSpoolerAvailable());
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
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(scheduler.Port())).c_str(), 1);
    AskPrintSpoolerAhead();
    scheduler.Close();
    EXPECT_TRUE(IsPrintSpoolerAvailable());
    EXPECT_FALSE(IsPrintSpoolerAvailable());
}

}  // namespace
