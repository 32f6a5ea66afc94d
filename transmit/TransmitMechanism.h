#pragma once

#include "platform/base/Types.h"

// A way to complete the registration, offered on the completion page.
// The page deletes its routes through the virtual destructor.
class CTransmitMechanism {
public:
    virtual ~CTransmitMechanism() = default;

    // The route's own result code (0 or 1 for success, depending on the route).
    virtual LONG Send() = 0;
    // Non-zero when the route can be offered on this machine now.
    virtual LONG IsAvailable() = 0;
};
