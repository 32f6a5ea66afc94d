#pragma once

// A way by which the registration packet reaches the web browser.
class CPacketSubmitter {
public:
    virtual ~CPacketSubmitter() = default;

    // url: where the field goes. packet: the whole form field as bytes,
    // "PACKET=" included. 0 when the request was handed to the browser.
    virtual int Submit(const char16_t* url, const char* packet) = 0;
};
