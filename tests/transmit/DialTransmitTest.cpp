/*
 * Pins the dial route, used through its base class, as unavailable and unimplemented, with
 * E_NOTIMPL also checked by number.
 */
#include "platform/com/Unknown.h"
#include "transmit/DialTransmit.h"

#include <gtest/gtest.h>

#include <memory>

TEST(DialTransmit, IsNeverOfferedAndSendIsNotImplemented)
{
    std::unique_ptr<CTransmitMechanism> route = std::make_unique<CDialTransmit>();
    EXPECT_EQ(route->IsAvailable(), 0);
    EXPECT_EQ(route->Send(), E_NOTIMPL);
    EXPECT_EQ(route->Send(), static_cast<LONG>(0x80004001u));
}
