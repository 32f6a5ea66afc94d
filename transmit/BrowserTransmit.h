#pragma once

#include "platform/base/WinError.h"
#include "transmit/TransmitMechanism.h"

#include <string>

// The Internet route: hands the registration packet, as the form field
// "PACKET=...", with the configured URL to the web browser. Nothing is kept
// between calls; the agent's data, the URL and the browser are read anew on
// every Send.
class CBrowserTransmit : public CTransmitMechanism {
public:
    static constexpr LONG kSent = 0;
    static constexpr LONG kTooMuchData = ERROR_INSUFFICIENT_BUFFER;

    ~CBrowserTransmit() override;

    // kSent when the request was handed to the browser; kTooMuchData when the
    // launch command line would be too long; otherwise the failure's code.
    LONG Send() override;
    LONG IsAvailable() override;
    // path gets the default browser's program as stored; true when that
    // program is Internet Explorer's, whatever the case of its name. The
    // path keeps its case because Linux file names are case-sensitive.
    virtual BOOL IsInternetExplorerDefault(std::u16string& path);
    // path gets the program part of the http open command; it is left as it
    // was when the command cannot be read. Returns the registry's result.
    virtual LONG GetDefaultBrowserPath(std::u16string& path);
};

// Sends the Internet route (or a stand-in): kSent completes the registration,
// and the server's answer in the browser thanks the user; kTooMuchData tells
// the user to register fewer products; anything else fails.
RouteOutcome SendInternetRoute(CTransmitMechanism& route);
