/*
 * Checks how connections are admitted under two caps, the constructor's total first and its
 * per-client limit second. Judge gives a verdict, Enter counts a connection and Leave takes it off
 * again, and both are passed the verdict it got. Counts are kept per client, as ClientOf names it,
 * so different addresses can share one.
 */
#include "tools/regserver/AdmissionControl.h"

#include <gtest/gtest.h>

namespace {

using Verdict = CAdmissionControl::Verdict;

TEST(AdmissionControl, AnIpv6Slash64IsOneClient)
{
    CAdmissionControl admission(100, 2);
    for (const char* address : {"2001:db8:0:7::1", "2001:db8:0:7:a:b:c:d"}) {
        ASSERT_EQ(admission.Judge(address, true), Verdict::Serve);
        admission.Enter(address, Verdict::Serve);
    }
    // The same /64, written in another way: refused. The neighbouring /64: served.
    EXPECT_EQ(admission.Judge("2001:0db8:0000:0007:ffff:ffff:ffff:ffff", true), Verdict::Refuse);
    EXPECT_EQ(admission.Judge("2001:db8:0:8::1", true), Verdict::Serve);
    // A trusted proxy's connections are not held to the client cap.
    EXPECT_EQ(admission.Judge("2001:db8:0:7::3", false), Verdict::Serve);

    admission.Leave("2001:db8:0:7::1", Verdict::Serve);
    // One of the two places is free again. The Judge calls above took none, or this client would
    // still be at its cap of 2.
    EXPECT_EQ(admission.Judge("2001:db8:0:7::3", true), Verdict::Serve);
}

TEST(AdmissionControl, NamesTheClientAnAddressCountsAs)
{
    EXPECT_EQ(CAdmissionControl::ClientOf("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
    EXPECT_EQ(CAdmissionControl::ClientOf("::ffff:192.0.2.7"), "192.0.2.7");
    EXPECT_EQ(CAdmissionControl::ClientOf("192.0.2.7"), "192.0.2.7");
    // Text that is no IP address stands for itself as a client.
    EXPECT_EQ(CAdmissionControl::ClientOf("unix"), "unix");
}

TEST(AdmissionControl, OnlyTheCapInAllCanBeEasedByAnIdleConnection)
{
    CAdmissionControl admission(2, 1);
    admission.Enter("192.0.2.1", Verdict::Serve);
    // One of the two places is taken, so the server is not full yet.
    EXPECT_FALSE(admission.OnlyServerFull("192.0.2.2", true));
    admission.Enter("192.0.2.2", Verdict::Serve);
    EXPECT_TRUE(admission.OnlyServerFull("192.0.2.3", true));
    // Over its own cap a client gets no one else's room.
    EXPECT_FALSE(admission.OnlyServerFull("192.0.2.1", true));
    // With false the client cap is left out, so only the full total stands in the way.
    EXPECT_TRUE(admission.OnlyServerFull("192.0.2.1", false));
}

TEST(AdmissionControl, KnowsTheMostConnectionsAnyClientHolds)
{
    CAdmissionControl admission(100, 10);
    EXPECT_EQ(admission.LargestHolding(), 0u);
    for (const char* address : {"192.0.2.1", "192.0.2.1", "192.0.2.1", "192.0.2.2", "2001:db8::1", "2001:db8::2"})
        admission.Enter(address, Verdict::Serve);
    admission.Enter("192.0.2.3", Verdict::Refuse);  // refused ones hold nothing
    EXPECT_EQ(admission.LargestHolding(), 3u);
    EXPECT_EQ(admission.ConnectionsOfCounted("2001:db8::/64"), 2u);
    admission.Leave("192.0.2.1", Verdict::Serve);
    admission.Leave("192.0.2.1", Verdict::Serve);
    // The counts are now 1, 1 and 2, so the maximum has passed from the first address to the /64.
    EXPECT_EQ(admission.LargestHolding(), 2u);
    admission.Leave("2001:db8::1", Verdict::Serve);
    EXPECT_EQ(admission.LargestHolding(), 1u);
    for (const char* address : {"192.0.2.1", "192.0.2.2", "2001:db8::2"})
        admission.Leave(address, Verdict::Serve);
    EXPECT_EQ(admission.LargestHolding(), 0u);
}

}  // namespace
