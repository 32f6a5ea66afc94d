/*
 * Allocates and frees automation strings, byte arrays and variants. A string is one heap block
 * whose pointer is handed out just past its length prefix, so it has to go back through
 * SysFreeString. An array carries a lock count that SafeArrayDestroy respects, and VariantClear
 * picks the matching release from the variant's type.
 */
#include "platform/com/Automation.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

using Prefix = std::uint32_t;

// The platform allows this many simultaneous locks on one array.
constexpr ULONG kMaxLocks = 65535;

// Valid only for a non-null pointer that SysAllocStringLen returned; callers test for null first.
Prefix* PrefixOf(BSTR text)
{
    return reinterpret_cast<Prefix*>(reinterpret_cast<std::uint8_t*>(text) - sizeof(Prefix));
}

bool HoldsPlainValue(VARTYPE vt)
{
    return vt == VT_EMPTY || vt == VT_I4 || vt == VT_BOOL || vt == VT_DECIMAL || vt == VT_UI1;
}

}  // namespace

BSTR SysAllocString(const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    // Counting stops at the first NUL, so text with embedded NULs has to go through
    // SysAllocStringLen.
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const char16_t* text, UINT length)
{
    // Keeps the byte count plus terminator within the 32-bit prefix: (4294967295 - 2) / 2 allows
    // 2147483646 characters.
    constexpr std::size_t kMaxLength = (std::numeric_limits<Prefix>::max() - sizeof(char16_t)) / 2;
    if (length > kMaxLength)
        return nullptr;
    const std::size_t bytes = std::size_t{length} * sizeof(char16_t);
    // The trailing () zeroes the block, which supplies the terminator. For "ab" the block is 4 + 4
    // + 2 = 10 bytes and the prefix holds 4.
    auto* block = new (std::nothrow) std::uint8_t[sizeof(Prefix) + bytes + sizeof(char16_t)]();
    if (block == nullptr)
        return nullptr;
    const Prefix prefix = static_cast<Prefix>(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof(Prefix));
    if (text != nullptr)
        std::memcpy(chars, text, bytes);
    return chars;
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        delete[] reinterpret_cast<std::uint8_t*>(PrefixOf(text));
}

UINT SysStringLen(BSTR text)
{
    if (text == nullptr)
        return 0;
    Prefix bytes;
    std::memcpy(&bytes, PrefixOf(text), sizeof bytes);
    return bytes / sizeof(char16_t);
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    if (vt != VT_UI1 || cDims != 1 || rgsabound == nullptr)
        return nullptr;
    auto* array = new (std::nothrow) SAFEARRAY{1, 0, 1, 0, nullptr, {rgsabound[0]}};
    if (array == nullptr)
        return nullptr;
    // A request for zero elements still yields a non-null pointer, so null here means that memory
    // ran out.
    array->pvData = new (std::nothrow) std::uint8_t[rgsabound[0].cElements]();
    if (array->pvData == nullptr) {
        delete array;
        return nullptr;
    }
    return array;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (psa == nullptr || ppvData == nullptr)
        return E_INVALIDARG;
    if (psa->cLocks >= kMaxLocks)
        return E_UNEXPECTED;
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    if (psa == nullptr)
        return E_INVALIDARG;
    // Without this test an unmatched call would wrap the unsigned count and leave the array
    // locked.
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (psa == nullptr)
        return S_OK;
    if (psa->cLocks != 0)
        return DISP_E_ARRAYISLOCKED;
    delete[] static_cast<std::uint8_t*>(psa->pvData);
    delete psa;
    return S_OK;
}

void VariantInit(VARIANT* pvarg)
{
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg)
{
    if (pvarg == nullptr)
        return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    HRESULT hr = S_OK;
    // What a reference points at belongs to someone else.
    if ((vt & VT_BYREF) == 0) {
        // The array flag is tested before the exact types because it is combined with an element
        // type, as in VT_ARRAY | VT_UI1.
        if ((vt & VT_ARRAY) != 0)
            hr = SafeArrayDestroy(pvarg->parray);
        else if (vt == VT_BSTR)
            SysFreeString(pvarg->bstrVal);
        else if (!HoldsPlainValue(vt))
            hr = DISP_E_BADVARTYPE;
    }
    // The variant stays as it was on failure, so one holding a locked array still owns it and can
    // be cleared after unlocking.
    if (FAILED(hr))
        return hr;
    VariantInit(pvarg);
    return S_OK;
}
