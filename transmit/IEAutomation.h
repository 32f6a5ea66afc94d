#pragma once

#include "platform/com/Automation.h"
#include "transmit/BrowserLauncher.h"

// Posts the field as the body of an HTTP POST through a new instance of
// Internet Explorer's automation object, and shows its window. When that
// cannot be done the same request goes out by launching the browser.
class CIEAutomation : public CBrowserLauncher {
public:
    explicit CIEAutomation(const std::u16string& strBrowserPath);
    ~CIEAutomation() override;

    // TRUE when the automation object's ProgID names a class.
    static BOOL IsObjectRegistered();

    int Submit(const char16_t* url, const char* packet) override;
    // postData receives the bytes of packet, without its NUL, as a
    // one-dimensional byte array with lower bound 0 (VT_ARRAY | VT_UI1).
    virtual HRESULT BuildPostData(const char* packet, VARIANT* postData);

private:
    HRESULT Post(const char16_t* url, const char* packet);
};
