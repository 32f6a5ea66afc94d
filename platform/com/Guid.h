#pragma once

#include <cstdint>
#include <string>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

bool operator==(const GUID& a, const GUID& b);

// The registry form, upper case with braces: "{12345678-9ABC-DEF0-1234-56789ABCDEF0}".
std::u16string GuidToString(const GUID& guid);
