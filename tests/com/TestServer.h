#pragma once

#include "platform/com/Unknown.h"

// A tiny interface served by the test library.
// {0D1B7C3E-2A55-4F60-9E41-7B3C2D1E0F99}
constexpr IID IID_ITestThing = {0x0D1B7C3E, 0x2A55, 0x4F60, {0x9E, 0x41, 0x7B, 0x3C, 0x2D, 0x1E, 0x0F, 0x99}};
// {5E8A1F02-6B7C-4D3E-8A9B-0C1D2E3F4A5B}
constexpr CLSID CLSID_TestThing = {0x5E8A1F02, 0x6B7C, 0x4D3E, {0x8A, 0x9B, 0x0C, 0x1D, 0x2E, 0x3F, 0x4A, 0x5B}};

class ITestThing : public IUnknown {
public:
    virtual int Answer() = 0;

protected:
    ~ITestThing() = default;
};
