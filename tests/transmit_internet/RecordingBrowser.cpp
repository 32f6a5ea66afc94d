/*
 * Implements an automation object that carries out nothing and records what it is asked. The class
 * factory creates it for COM, Invoke copies each call into g_log, and the second export hands
 * tests the address of that same log. The log is shared by all objects of the loaded library, and
 * tests also use it to choose what Navigate returns.
 */
#include "tests/transmit_internet/RecordingBrowser.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentObject.h"

#include <cstring>
#include <new>

namespace {

RecordingBrowserLog g_log;

constexpr DISPID kNavigate = 104;

RecordedValue Read(const VARIANT& value)
{
    RecordedValue recorded;
    recorded.vt = value.vt;
    VARIANT typeOnly;
    // Clearing all bytes, including those a variant's type leaves unused, makes the comparison
    // below cover the whole structure. An empty, zeroed variant gives true; one holding a string
    // pointer gives false.
    std::memset(&typeOnly, 0, sizeof typeOnly);
    typeOnly.vt = value.vt;
    recorded.restIsZero = std::memcmp(&typeOnly, &value, sizeof value) == 0;
    if (value.vt == VT_BSTR && value.bstrVal != nullptr) {
        // The length prefix counts, not the first NUL, so embedded NULs are kept. Reading one
        // character past that length is valid, because a BSTR is allocated with a terminator.
        const UINT length = SysStringLen(value.bstrVal);
        recorded.text.assign(value.bstrVal, length);
        recorded.textEndsInNul = value.bstrVal[length] == u'\0';
    } else if (value.vt == (VT_ARRAY | VT_UI1) && value.parray != nullptr) {
        const SAFEARRAY& array = *value.parray;
        recorded.dims = array.cDims;
        recorded.lowerBound = array.rgsabound[0].lLbound;
        recorded.elementSize = array.cbElements;
        // Post data has no terminator, so the element count from the bound decides how much is
        // copied.
        recorded.bytes.assign(static_cast<const char*>(array.pvData), array.rgsabound[0].cElements);
    } else if (value.vt == VT_BOOL) {
        recorded.boolValue = value.boolVal;
    }
    return recorded;
}

RecordedArgument ReadArgument(const VARIANT& argument)
{
    RecordedArgument recorded;
    recorded.vt = argument.vt;
    // One level of reference is followed. A null pointer is recorded as an empty value, and the
    // outer type still shows that a reference was passed.
    if (argument.vt == (VT_BYREF | VT_VARIANT))
        recorded.value = argument.pvarVal != nullptr ? Read(*argument.pvarVal) : RecordedValue{};
    else
        recorded.value = Read(argument);
    return recorded;
}

class CRecordingBrowser final : public CComponentObject<CRecordingBrowser, IDispatch> {
public:
    CRecordingBrowser() : CComponentObject(IID_IDispatch)
    {
        ++g_log.created;
        ++g_log.alive;
    }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names cannot be looked up here, so a caller has to use the fixed dispatch ids.
    HRESULT GetIDsOfNames(REFIID, char16_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    HRESULT Invoke(DISPID id, REFIID, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        RecordedCall call;
        call.id = id;
        call.flags = flags;
        call.named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
        // DISPPARAMS holds the arguments last first. Counting down reads indexes 4 to 0 for five
        // arguments, which puts the first parameter first in the log.
        for (UINT i = params->cArgs; i > 0; --i)
            call.args.push_back(ReadArgument(params->rgvarg[i - 1]));
        g_log.calls.push_back(std::move(call));
        // The call is already stored at this point, so a refused Navigate appears in the log too.
        return id == kNavigate ? g_log.navigateResult : S_OK;
    }

private:
    friend CComponentObject;
    // Runs when the last reference is released, so an alive count of 0 tells a test that nothing
    // was leaked. Being private, it keeps others from deleting the object directly.
    ~CRecordingBrowser() { --g_log.alive; }
};

// Without memory this yields null instead of throwing an exception through the COM interface.
CSingleClassFactory<CRecordingBrowser> g_factory([] { return new (std::nothrow) CRecordingBrowser; });

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return g_factory.Serve(CLSID_RecordingBrowser, rclsid, riid, ppv);
}

// The C linkage keeps the name unmangled, so it matches the string that the fixture passes to
// dlsym.
extern "C" __attribute__((visibility("default"))) RecordingBrowserLog* TheRecordingBrowserLog()
{
    return &g_log;
}
