/*
 * Checks which texts are accepted as trusted proxies, and which address is then taken as the
 * client's. The second test sets up one list of proxies and runs a table of peers and
 * forwarded-for headers against it.
 */
#include "tools/regserver/TrustedProxies.h"

#include <gtest/gtest.h>

namespace {

TEST(TrustedProxies, TakesAddressesRangesAndUnixOnly)
{
    CTrustedProxies proxies;
    for (const char* good : {"127.0.0.1", "10.0.0.0/8", "::1", "fd00::/8", "unix", "192.0.2.0/32"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(proxies.Add(good));
    }
    // The prefix length may not exceed the address: 32 bits for IPv4, 128 for IPv6. Host names and
    // shortened addresses are refused too.
    for (const char* bad : {"", "localhost", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/x", "1.2.3", "unix:"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(proxies.Add(bad));
    }
}

TEST(TrustedProxies, BelievesOnlyWhatTrustedProxiesAdded)
{
    CTrustedProxies proxies;
    ASSERT_TRUE(proxies.Add("10.0.0.0/8"));
    ASSERT_TRUE(proxies.Add("::1"));
    ASSERT_TRUE(proxies.Add("unix"));
    const struct {
        const char* what;
        const char* peer;
        const char* forwardedFor;
        const char* client;
    } cases[] = {
        {"an untrusted peer's header is ignored", "198.51.100.7", "203.0.113.1", "198.51.100.7"},
        {"a trusted peer names the client", "10.1.2.3", "203.0.113.1", "203.0.113.1"},
        {"over a Unix socket", "unix", "203.0.113.1", "203.0.113.1"},
        {"IPv6 proxy and client", "::1", "2001:db8::5", "2001:db8::5"},
        {"what the client wrote itself stays left of the proxy's hop", "10.1.2.3", "6.6.6.6, 203.0.113.1",
         "203.0.113.1"},
        {"a chain of trusted proxies", "10.1.2.3", "203.0.113.1,10.9.9.9 , 10.8.8.8", "203.0.113.1"},
        {"no header", "10.1.2.3", "", "10.1.2.3"},
        {"a hop in bad form", "10.1.2.3", "203.0.113.1, evil", "10.1.2.3"},
        {"a port is bad form", "10.1.2.3", "203.0.113.1:4711", "10.1.2.3"},
        {"an empty hop", "10.1.2.3", "203.0.113.1,", "10.1.2.3"},
        {"only trusted hops", "10.1.2.3", "10.4.4.4", "10.1.2.3"},
        {"an IPv4-mapped peer in the range", "::ffff:10.0.0.1", "203.0.113.1", "203.0.113.1"},
        {"just outside the range", "11.0.0.0", "203.0.113.1", "11.0.0.0"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(proxies.ClientOf(testCase.peer, testCase.forwardedFor), testCase.client);
    }
}

}  // namespace
