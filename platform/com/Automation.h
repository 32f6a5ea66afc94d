#pragma once

#include "platform/com/Unknown.h"

#include <cstdint>

// The part of OLE Automation that a client needs to drive an automation
// object: length-prefixed strings, variants, one-dimensional byte arrays and
// late-bound calls by dispatch id.

constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);

// {00020400-0000-0000-C000-000000000046}
constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// UTF-16 text whose length in bytes stands, as 32 bits, right before the
// first character, and which is followed by a NUL; it may hold NULs itself.
// A null BSTR is the empty string.
using BSTR = char16_t*;

BSTR SysAllocString(const char16_t* text);
// length characters from text, or uninitialised when text is null.
BSTR SysAllocStringLen(const char16_t* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_DECIMAL = 14;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// Only arrays of one dimension are made here.
struct SAFEARRAY {
    std::uint16_t cDims;
    std::uint16_t fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// Only VT_UI1 with one dimension; null for anything else or without memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
// Locks the array and gives its data; E_UNEXPECTED when the lock count is
// exhausted, E_INVALIDARG for a null array.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// DISP_E_ARRAYISLOCKED while the data are accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);

// The value fields overlay each other; which one holds depends on vt.
// A VT_DECIMAL value of zero is vt alone with every other byte zero.
struct VARIANT {
    VARTYPE vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        LONG lVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        SAFEARRAY* parray;
        VARIANT* pvarVal;
        std::uint64_t ullVal;
    };
};
using VARIANTARG = VARIANT;

// Zeroes every byte and sets VT_EMPTY.
void VariantInit(VARIANT* pvarg);
// Frees what the variant owns (its BSTR or its array; nothing behind
// VT_BYREF), then empties it.
HRESULT VariantClear(VARIANT* pvarg);

using DISPID = LONG;
using LCID = DWORD;

constexpr std::uint16_t DISPATCH_METHOD = 0x1;
constexpr std::uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr std::uint16_t DISPATCH_PROPERTYPUT = 0x4;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// rgvarg holds the arguments last first.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// Never filled here: calls pass no exception record.
struct EXCEPINFO;
class ITypeInfo;

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, char16_t** rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, std::uint16_t wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

// Braced registry form, either case: "{0002DF01-0000-0000-C000-000000000046}".
HRESULT CLSIDFromString(const char16_t* text, CLSID* clsid);
// The class that HKEY_CLASSES_ROOT\<progId>\CLSID names; CO_E_CLASSSTRING
// when the ProgID is not registered or its class id is malformed.
HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid);
