#pragma once

#include "transmit/TransmitMechanism.h"

// The modem route: shown on the completion page, never offered.
class CDialTransmit : public CTransmitMechanism {
public:
    static constexpr LONG kSent = 0;

    // E_NOTIMPL, and nothing else happens.
    LONG Send() override;
    // Always 0.
    LONG IsAvailable() override;
};

// Sends the modem route (or a stand-in): kSent completes the registration with
// thanks; anything else fails.
RouteOutcome SendDialRoute(CTransmitMechanism& route);
