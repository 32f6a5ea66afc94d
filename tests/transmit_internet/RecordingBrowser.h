#pragma once

#include "platform/com/Automation.h"

#include <string>
#include <vector>

// A stand-in for the browser's automation object, built as a loadable
// component that tests register under the browser's ProgID in a hive. It
// records every call, copying what the arguments held while they were valid.

// {7C0A4E21-93B5-4D8F-A1C6-2E5B8D9F0A13}
constexpr CLSID CLSID_RecordingBrowser = {0x7C0A4E21, 0x93B5, 0x4D8F, {0xA1, 0xC6, 0x2E, 0x5B, 0x8D, 0x9F, 0x0A, 0x13}};

struct RecordedValue {
    VARTYPE vt = VT_EMPTY;
    bool restIsZero = false;  // every byte of the variant but its type is zero
    std::u16string text;      // VT_BSTR: the characters that the length prefix counts
    bool textEndsInNul = false;
    UINT dims = 0;  // VT_ARRAY | VT_UI1
    LONG lowerBound = 0;
    ULONG elementSize = 0;
    std::string bytes;
    VARIANT_BOOL boolValue = 0;  // VT_BOOL
};

struct RecordedArgument {
    VARTYPE vt = VT_EMPTY;
    RecordedValue value;  // the argument, or what a VT_BYREF | VT_VARIANT argument points at
};

struct RecordedCall {
    DISPID id = 0;
    std::uint16_t flags = 0;
    std::vector<DISPID> named;
    std::vector<RecordedArgument> args;  // first parameter first
};

struct RecordingBrowserLog {
    std::vector<RecordedCall> calls;
    int created = 0;
    int alive = 0;
    HRESULT navigateResult = S_OK;  // what Navigate (104) answers
};

using RecordingBrowserLogFn = RecordingBrowserLog* (*)();
// Exported by the component under this name.
constexpr char kRecordingBrowserLogExport[] = "TheRecordingBrowserLog";
