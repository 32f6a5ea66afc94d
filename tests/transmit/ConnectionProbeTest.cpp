/*
 * Drives the connection probe against real loopback sockets and checks how a server string is
 * split into host and port. The fixture zeroes the shared availability flag around each test,
 * because the probe raises it and does not lower it again. Probe fills one ProbeContext and calls
 * the thread procedure directly, so its result, the flag and the marker can be read as soon as it
 * returns.
 */
#include "tests/support/LoopbackListener.h"
#include "transmit/ConnectionProbe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

std::u16string Loopback(unsigned short port)
{
    const std::string text = "127.0.0.1:" + std::to_string(port);
    return std::u16string(text.begin(), text.end());
}

class ConnectionProbe : public testing::Test {
protected:
    void SetUp() override { g_bInternetAvailable.store(0); }
    void TearDown() override { g_bInternetAvailable.store(0); }

    UINT Probe(const std::u16string& server)
    {
        context.strServer = server;
        // A nonzero start value makes the later check for 0 prove that the probe cleared the
        // marker.
        context.nThreadMarker.store(42);
        return ConnectionProbeProc(&context);
    }

    ProbeContext context;
};

TEST_F(ConnectionProbe, AListeningServerMakesTheInternetRouteAvailable)
{
    LoopbackListener listener;
    EXPECT_EQ(Probe(Loopback(listener.Port())), 0u);
    EXPECT_EQ(g_bInternetAvailable.load(), 1);
    EXPECT_EQ(context.nThreadMarker.load(), 0u) << "the probe clears its marker when it ends";
}

TEST_F(ConnectionProbe, AClosedPortLeavesItUnavailable)
{
    int bound = -1;
    const unsigned short port = LoopbackListener::ClosedPort(bound);
    EXPECT_EQ(Probe(Loopback(port)), static_cast<UINT>(ECONNREFUSED));
    // Closed only after the probe has returned, so the descriptor stays open while the connection
    // is tried.
    close(bound);
    EXPECT_EQ(g_bInternetAvailable.load(), 0);
    EXPECT_EQ(context.nThreadMarker.load(), 0u);
}

TEST_F(ConnectionProbe, AnEmptyOrMalformedServerLeavesItUnavailable)
{
    // The empty string splits successfully into an empty host and port 80, as the SplitServer
    // cases show, so here the probe itself has to fail on it.
    for (const std::u16string server : {u"", u"127.0.0.1:", u"127.0.0.1:http", u"127.0.0.1:70000", u"[::1"}) {
        EXPECT_NE(Probe(server), 0u);
        EXPECT_EQ(g_bInternetAvailable.load(), 0);
    }
}

TEST_F(ConnectionProbe, TheFlagNeverGoesBackToZero)
{
    LoopbackListener listener;
    Probe(Loopback(listener.Port()));
    int bound = -1;
    Probe(Loopback(LoopbackListener::ClosedPort(bound)));
    close(bound);
    EXPECT_EQ(g_bInternetAvailable.load(), 1);
}

TEST(SplitServer, HostAndOptionalPort)
{
    struct Case {
        std::u16string server;
        BOOL ok;
        std::string host;
        unsigned short port;
    };
    // A colon starts a port only when it is the single one or follows a closing bracket, so
    // fe80::1 is a host as a whole.
    const std::vector<Case> cases = {
        {u"registration.kestrin.example", TRUE, "registration.kestrin.example", 80},
        {u"staging.example:8080", TRUE, "staging.example", 8080},
        {u"10.0.0.1:65535", TRUE, "10.0.0.1", 65535},
        {u"[::1]:8443", TRUE, "::1", 8443},
        {u"[::1]", TRUE, "::1", 80},
        {u"fe80::1", TRUE, "fe80::1", 80},
        {u"", TRUE, "", 80},
        {u"host:0", FALSE, "host", 80},
        {u"host:65536", FALSE, "host", 80},
        {u"host:-1", FALSE, "host", 80},
        {u"host:", FALSE, "host", 80},
        {u"[::1]x", FALSE, "::1", 80},
    };
    for (const Case& c : cases) {
        std::string host;
        unsigned short port = 0;
        EXPECT_EQ(SplitServer(c.server, host, port), c.ok) << std::string(c.server.begin(), c.server.end());
        EXPECT_EQ(host, c.host);
        // A refused port leaves the host filled in but promises nothing about port, so the 80 in
        // the FALSE rows is not compared.
        if (c.ok) {
            EXPECT_EQ(port, c.port);
        }
    }
}

}  // namespace
