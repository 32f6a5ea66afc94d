#pragma once

#include "platform/base/Types.h"

// A way to complete the registration, offered on the completion page.
// The page deletes its routes through the virtual destructor.
class CTransmitMechanism {
public:
    virtual ~CTransmitMechanism() = default;

    // The route's own result code; the route's send function (RouteOutcome,
    // below) says what it means.
    virtual LONG Send() = 0;
    // Non-zero when the route can be offered on this machine now.
    virtual LONG IsAvailable() = 0;
};

// What one attempt of a route came to, in the terms the completion page acts on.
// Each route turns its own codes into one of these, next to where it names them.
struct RouteOutcome {
    enum class Kind {
        Sent,       // the registration is complete: the page closes with OK
        Cancelled,  // the user stopped it: the page stays as it was, nothing is said
        Failed,     // the page says so and stays open for another try
    };

    static RouteOutcome Sent(bool thankUser) { return {Kind::Sent, thankUser, 0}; }
    static RouteOutcome Cancelled() { return {Kind::Cancelled, false, 0}; }
    static RouteOutcome Failed(unsigned messageId = 0) { return {Kind::Failed, false, messageId}; }

    Kind kind;
    // Sent: the page shows its thank-you dialog before it closes. The Internet
    // route leaves the thanks to the server's answer in the browser.
    bool thankUser;
    // Failed: the string-table text to show; 0 shows the message dialog's own text.
    unsigned messageId;
};
