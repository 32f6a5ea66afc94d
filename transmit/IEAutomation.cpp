/*
 * Delivers the packet as a form POST through a new Internet Explorer object, with the plain
 * browser launch as fallback. Submit calls Post, which creates the object, allocates the strings,
 * has BuildPostData copy the packet into a byte array, and then navigates. Post owns the strings
 * and the array and releases them after the call; the VARIANTs built in Navigate only borrow them.
 */
#include "transmit/IEAutomation.h"

#include "platform/com/DispatchDriver.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr char16_t kProgId[] = u"InternetExplorer.Application";
constexpr char16_t kFormHeaders[] = u"Content-Type: application/x-www-form-urlencoded\r\n";
constexpr DISPID kDispidNavigate = 104;
constexpr DISPID kDispidVisible = 402;

VARIANT Holding(VARTYPE vt)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = vt;
    return value;
}

// The result points at target without copying it, so target must live until the call that uses it
// returns. Navigate's locals do.
VARIANT Referring(VARIANT* target)
{
    VARIANT reference = Holding(VT_BYREF | VT_VARIANT);
    reference.pvarVal = target;
    return reference;
}

// Navigate(URL, Flags, TargetFrameName, PostData, Headers). Flags is a
// decimal zero, as the browser has always been given it; no flag is relied on.
HRESULT Navigate(CDispatchDriver& browser, BSTR url, VARIANT& postData, BSTR headers)
{
    VARIANT address = Holding(VT_BSTR);
    address.bstrVal = url;
    VARIANT flags = Holding(VT_DECIMAL);
    VARIANT targetFrame = Holding(VT_EMPTY);
    VARIANT headerText = Holding(VT_BSTR);
    headerText.bstrVal = headers;
    return browser.InvokeMethod(kDispidNavigate, {address, Referring(&flags), Referring(&targetFrame),
                                                  Referring(&postData), Referring(&headerText)});
}

void ShowWindow(CDispatchDriver& browser)
{
    VARIANT visible = Holding(VT_BOOL);
    visible.boolVal = VARIANT_TRUE;
    browser.SetProperty(kDispidVisible, visible);
}

}  // namespace

CIEAutomation::CIEAutomation(const std::u16string& strBrowserPath) : CBrowserLauncher(strBrowserPath) {}

CIEAutomation::~CIEAutomation() = default;

BOOL CIEAutomation::IsObjectRegistered()
{
    CLSID clsid;
    return SUCCEEDED(CLSIDFromProgID(kProgId, &clsid)) ? TRUE : FALSE;
}

int CIEAutomation::Submit(const char16_t* url, const char* packet)
{
    if (url == nullptr || packet == nullptr)
        return E_POINTER;
    // Anything but S_OK sends the request again through the launcher, so Post must return S_OK
    // once the browser has taken it.
    if (Post(url, packet) != S_OK)
        return CBrowserLauncher::Submit(url, packet);
    return S_OK;
}

// A failed Navigate counts as a failed post, so that the launch still
// delivers the registration. Once Navigate has taken the request, a refused
// Visible no longer undoes it.
HRESULT CIEAutomation::Post(const char16_t* url, const char* packet)
{
    const std::unique_ptr<CDispatchDriver> browser(new (std::nothrow) CDispatchDriver);
    if (browser == nullptr || FAILED(browser->CreateDispatch(kProgId)))
        return E_OUTOFMEMORY;
    BSTR address = SysAllocString(url);
    BSTR headers = SysAllocString(kFormHeaders);
    HRESULT result = E_OUTOFMEMORY;
    if (address != nullptr && headers != nullptr) {
        VARIANT postData;
        VariantInit(&postData);
        result = BuildPostData(packet, &postData);
        if (result == S_OK) {
            result = Navigate(*browser, address, postData, headers);
            if (SUCCEEDED(result)) {
                ShowWindow(*browser);
                // Turns other success codes, such as S_FALSE, into S_OK; otherwise Submit would
                // deliver the registration twice.
                result = S_OK;
            }
        }
        // Frees the byte array, also when Navigate failed. If no array was made the VARIANT is
        // still empty and this does nothing.
        VariantClear(&postData);
    }
    SysFreeString(headers);
    SysFreeString(address);
    return result;
}

HRESULT CIEAutomation::BuildPostData(const char* packet, VARIANT* postData)
{
    if (postData == nullptr || packet == nullptr)
        return E_POINTER;
    const std::size_t length = std::strlen(packet);
    // Initialised before the later failure returns, so that the caller can clear it whatever the
    // result.
    VariantInit(postData);
    if (length > std::numeric_limits<ULONG>::max())
        return E_OUTOFMEMORY;
    // The bound counts bytes without the NUL: "PACKET=abc" gives 10 elements, indexed 0 to 9.
    SAFEARRAYBOUND bound{static_cast<ULONG>(length), 0};
    SAFEARRAY* bytes = SafeArrayCreate(VT_UI1, 1, &bound);
    if (bytes == nullptr)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    const HRESULT locked = SafeArrayAccessData(bytes, &data);
    if (SUCCEEDED(locked)) {
        std::memcpy(data, packet, length);
        SafeArrayUnaccessData(bytes);
    }
    // The array is handed over even when locking failed, so that the caller's VariantClear frees
    // it; the returned code still reports the failure.
    postData->vt = VT_ARRAY | VT_UI1;
    postData->parray = bytes;
    return locked;
}
